#pragma once

#include <QColor>
#include <QPalette>

// The palette of a typical dark desktop theme, light text on dark grey: the tests check the
// window under it and tools/schermate takes the README's picture with it.
inline QPalette tavolozzaScura() {
    QPalette p;
    const QColor scuro(45, 45, 45), piuScuro(30, 30, 30), chiaro(230, 230, 230);
    p.setColor(QPalette::Window, scuro);
    p.setColor(QPalette::WindowText, chiaro);
    p.setColor(QPalette::Base, piuScuro);
    p.setColor(QPalette::AlternateBase, scuro);
    p.setColor(QPalette::Text, chiaro);
    p.setColor(QPalette::Button, scuro);
    p.setColor(QPalette::ButtonText, chiaro);
    p.setColor(QPalette::ToolTipBase, scuro);
    p.setColor(QPalette::ToolTipText, chiaro);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}
