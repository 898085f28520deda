#include "app/applicazione.h"

#include "app/traduzioni.h"
#include "resources/risorse.h"
#include "ui/stile.h"

#include <QApplication>
#include <QIcon>

void preparaApplicazione(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Tarvessi"));
    // The desktop entry's name: lets the desktop match the windows to the menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("it.tarvessi.Tarvessi"));
    installaTraduzioni(app);
    // The forms' font for menus and Qt's dialogs too, as on the platform the layout comes from;
    // each further family or size would also cost start-up time.
    QApplication::setFont(stile::carattere());
    QApplication::setWindowIcon(iconaProgramma());
}
