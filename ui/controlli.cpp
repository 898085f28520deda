#include "ui/controlli.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSet>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <utility>

void BottoneACapo::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton opzioni;
    initStyleOption(&opzioni);
    opzioni.text.clear();
    p.drawControl(QStyle::CE_PushButton, opzioni);
    const QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &opzioni, this);
    p.drawItemText(r.adjusted(1, 0, -1, 0), Qt::AlignCenter | Qt::TextWordWrap, palette(),
                   isEnabled(), text(), QPalette::ButtonText);
    if (hasFocus()) {
        // The style draws its focus mark only after Tab, and faintly: a frame in the
        // selection colour, which stands out on a light and on a dark button alike.
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
    }
}

namespace {
// The keys down in the application, and whether the press being delivered is a repetition.
class Tasti : public QObject {
public:
    bool ripetuto(const QKeyEvent* e) const {
        return e->isAutoRepeat() || (e == m_ultimo && m_ultimoRipetuto);
    }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::KeyPress: {
            auto* e = static_cast<QKeyEvent*>(evento);
            // The same press again on its way to the next object (a box, the form, a button ask
            // about the same event), or a new one: Qt may give a new event the last one's
            // address.
            const bool nuovo = e != m_ultimo || e->timestamp() != m_ultimoIstante || m_rilasciato;
            if (nuovo) {
                m_ultimo = e;
                m_ultimoIstante = e->timestamp();
                m_rilasciato = false;
                // A repeat comes as a release and a press of the same instant; when the program
                // was busy (a print) Qt can lose the window system's mark on the way, the
                // instant stays.
                const bool stessoIstante = e->timestamp() != 0 && e->key() == m_rilascio.first &&
                                           e->timestamp() == m_rilascio.second;
                QSet<int>& giu = tastiGiu(e);
                m_ultimoRipetuto = e->isAutoRepeat() || giu.contains(e->key()) || stessoIstante;
                giu.insert(e->key());
            }
            break;
        }
        case QEvent::KeyRelease: {
            auto* e = static_cast<QKeyEvent*>(evento);
            m_rilasciato = true;
            if (!e->isAutoRepeat()) {
                tastiGiu(e).remove(e->key());
                m_rilascio = {e->key(), e->timestamp()};
            }
            break;
        }
        case QEvent::ApplicationDeactivate:
            // Released where we cannot see it.
            m_giu[0].clear();
            m_giu[1].clear();
            break;
        default:
            break;
        }
        return QObject::eventFilter(oggetto, evento);
    }

private:
    // Keys from the window system carry the instant they happened; copies made in the program
    // carry none (the accessibility bridge hands each key to a screen reader and then delivers
    // a copy of it): each kind is followed apart, or a copy would look like its own repeat.
    QSet<int>& tastiGiu(const QKeyEvent* e) { return m_giu[e->timestamp() == 0 ? 1 : 0]; }

    QSet<int> m_giu[2];
    std::pair<int, quint64> m_rilascio{0, 0}; // the last key released, and when
    const QKeyEvent* m_ultimo = nullptr;
    quint64 m_ultimoIstante = 0;
    bool m_rilasciato = false; // a release since the last press
    bool m_ultimoRipetuto = false;
};

Tasti* tasti() {
    static Tasti* t = [] {
        auto* nuovi = new Tasti;
        nuovi->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(nuovi);
        return nuovi;
    }();
    return t;
}
} // namespace

void seguiTasti() {
    (void)tasti();
}

bool tastoRipetuto(const QKeyEvent* evento) {
    return tasti()->ripetuto(evento);
}

void BottoneACapo::keyPressEvent(QKeyEvent* evento) {
    const int tasto = evento->key();
    const bool premi = tasto == Qt::Key_Return || tasto == Qt::Key_Enter ||
                       tasto == Qt::Key_Space || tasto == Qt::Key_Select;
    if (premi && (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Not a held key: Enter kept down in the last field would go on to print, and a key
        // still down after the print it started would print again.
        if (tastoRipetuto(evento)) {
            evento->accept();
            return;
        }
        // Space: Qt's button clicks when it goes up.
        if (tasto != Qt::Key_Space && tasto != Qt::Key_Select) {
            click();
            return;
        }
    }
    QPushButton::keyPressEvent(evento);
}

void ImmagineAFuoco::paintEvent(QPaintEvent* evento) {
    QLabel::paintEvent(evento);
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void ImmagineAFuoco::keyPressEvent(QKeyEvent* evento) {
    const int tasto = evento->key();
    const bool premuto =
        tasto == Qt::Key_Return || tasto == Qt::Key_Enter || tasto == Qt::Key_Space;
    // Only a key pressed on the picture itself: an edit box over it passes up the Enter it
    // does not use, after Enter has already moved to the next field.
    if (allaPressione && premuto && hasFocus() &&
        (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!tastoRipetuto(evento))
            allaPressione();
        return;
    }
    QLabel::keyPressEvent(evento);
}
