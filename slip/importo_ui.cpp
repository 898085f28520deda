#include "app/collegamenti.h"
#include "app/frmmdi.h"
#include "slip/frminf.h"
#include "slip/importo.h"
#include "storage/codifica.h"
#include "ui/dialoghi.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
constexpr int nessunCarattere = -1;

// The Windows-1252 code of the character a key press types. Keys that type nothing (arrows,
// Delete, function keys) and the keys that move between fields (Enter, Tab) are not
// characters: the field navigation owns them and they must reach it untouched. Ctrl with a
// letter is the control character of that letter, whatever the platform puts in text().
int codiceTasto(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return nessunCarattere;
    default:
        break;
    }
    const Qt::KeyboardModifiers mod = e.modifiers();
    if (mod.testFlag(Qt::ControlModifier) && !mod.testFlag(Qt::AltModifier) &&
        e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z)
        return e.key() - Qt::Key_A + 1;
    const QString testo = e.text();
    if (testo.isEmpty())
        return nessunCarattere;
    // A character Windows-1252 cannot hold comes back as "?", which the filter refuses anyway.
    return static_cast<unsigned char>(aCp1252(testo).at(0));
}

class FiltroImporto : public QObject {
public:
    FiltroImporto(Dialoghi& dialoghi, QObject* genitore)
        : QObject(genitore), m_dialoghi(dialoghi) {}

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress)
            return QObject::eventFilter(oggetto, evento);
        const int codice = codiceTasto(*static_cast<QKeyEvent*>(evento));
        if (codice == nessunCarattere || tastoImportoAmmesso(codice))
            return false;
        m_dialoghi.beep();
        return true;
    }

private:
    Dialoghi& m_dialoghi;
};
} // namespace

void collegaImporto(FrmMDI& mdi, FrmINF& inf) {
    QLineEdit* casella = inf.Text1;
    Dialoghi& dialoghi = mdi.dialoghi();
    casella->installEventFilter(new FiltroImporto(dialoghi, casella));

    // Every change counts, typed or set by the program: opening the field copies importo into
    // the box, and that must recompute the words too.
    QObject::connect(
        casella, &QLineEdit::textChanged, &inf, [&dialoghi, &inf, casella](const QString& testo) {
            const ImportoConvertito r = convertiImporto(testo);
            if (!r.troppoLungo) {
                inf.impostaCampo(Campo::importoLettere, r.testo);
                return;
            }
            dialoghi.avviso(QStringLiteral("Numero troppo lungo. Massimo 8 cifre intere."),
                            QStringLiteral("ATTENZIONE"));
            // The cut-back text is a change of its own: this handler runs again,
            // nested, and writes the words of the eight digits. Nothing is left
            // for this run to write.
            casella->setText(r.testo);
            casella->setCursorPosition(int(casella->text().size()));
        });
}
