#include "slip/modificacampi.h"

#include "slip/campi.h"
#include "slip/filtri.h"
#include "slip/frminf.h"
#include "ui/controlli.h"

#include <QAction>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

namespace {
// The value under an open edit box is not drawn: the box shows it while it is edited, and the
// label, wider than the box and starting left of it, would show it a second time around it.
void mostraValore(QLabel* l, bool visibile) {
    QPalette pal = l->palette();
    const QColor colore = visibile ? QColor(Qt::black) : QColor(Qt::transparent);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::WindowText, colore);
    l->setPalette(pal);
}

// Qt's Undo takes back a run of typing in one step, and a move of the caret ends the run: an
// insertion of ours (a paste) becomes a step of its own, as Qt's own paste is.
void nuovoPasso(QLineEdit* t) {
    if (t->text().isEmpty() || t->hasSelectedText())
        return; // with a selection, replacing it starts a step anyway
    const int qui = t->cursorPosition();
    t->setCursorPosition(qui > 0 ? qui - 1 : qui + 1);
    t->setCursorPosition(qui);
}

// Focus moving to a message box, a menu or another window is not the user leaving the field.
bool attivazioneAltrove(Qt::FocusReason motivo) {
    return motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason ||
           motivo == Qt::MenuBarFocusReason;
}
} // namespace

ModificaCampi::ModificaCampi(FrmINF& inf) : QObject(&inf), m_inf(inf) {
    seguiTasti(); // a key held down is told from a new press from the first one on
}

void ModificaCampi::segui(QLabel* etichetta, QLineEdit* casella) {
    if (!casella)
        return; // a value the user never types in (the amount in words) opens nothing
    etichetta->setCursor(Qt::IBeamCursor);
    etichetta->installEventFilter(this);
    casella->installEventFilter(this);
}

void ModificaCampi::mettiTastiInTesta() {
    for (int i = 0; i < NUM_CAMPI; ++i)
        if (QLineEdit* t = casella(i)) {
            t->removeEventFilter(this);
            t->installEventFilter(this);
        }
}

QLabel* ModificaCampi::etichetta(int i) const {
    return m_inf.etichetta(static_cast<Campo>(i));
}

QLineEdit* ModificaCampi::casella(int i) const {
    return m_inf.casella(static_cast<Campo>(i));
}

void ModificaCampi::apri(Campo c) {
    const auto i = static_cast<int>(c);
    QLineEdit* t = casella(i);
    if (!t)
        return;
    if (m_aperto == i) {
        // Already open: reloading the label's value would throw away what is being typed.
        t->setFocus(Qt::OtherFocusReason);
        return;
    }
    t->show();
    t->setText(etichetta(i)->text());
    t->setFocus(Qt::OtherFocusReason);
}

void ModificaCampi::apriSubito(Campo c) {
    apri(c);
    entraCasella(static_cast<int>(c));
}

int ModificaCampi::indiceCasella(const QObject* o) const {
    for (int i = 0; i < NUM_CAMPI; ++i)
        if (casella(i) && casella(i) == o)
            return i;
    return -1;
}

int ModificaCampi::indiceEtichetta(const QObject* o) const {
    for (int i = 0; i < NUM_CAMPI; ++i)
        if (etichetta(i) == o)
            return i;
    return -1;
}

void ModificaCampi::entraCasella(int i) {
    if (m_aperto == i)
        return; // the window came back to the front: the field simply stays open
    if (m_aperto >= 0)
        esceCasella(m_aperto);
    m_aperto = i;
    m_ultimo = i;
    m_valoreAllApertura = etichetta(i)->text();
    QLineEdit* t = casella(i);
    t->setSelection(0, int(t->text().size()));
    m_motivoInVista = false;
    m_inf.impostaStato(QString::fromUtf16(tabellaCampi()[i].suggerimento));
}

void ModificaCampi::confermaCampoAperto() {
    // A field the program wrote while its box was open keeps what the program wrote, as it
    // would have until the box closes.
    // An amount that may be read two ways stays out of the slip, as when the box closes.
    if (m_aperto >= 0 && etichetta(m_aperto)->text() == m_valoreAllApertura &&
        motivoPerNonChiudere(m_aperto).isEmpty())
        m_inf.impostaCampo(static_cast<Campo>(m_aperto), casella(m_aperto)->text());
}

QString ModificaCampi::motivoPerNonChiudere(int i) const {
    return i == int(Campo::importo) ? motivoChiusuraImporto(casella(i)->text()) : QString();
}

QString ModificaCampi::inSospeso() const {
    for (int i = 0; i < NUM_CAMPI; ++i)
        if (casella(i) && casella(i)->isVisible())
            if (QString motivo = motivoPerNonChiudere(i); !motivo.isEmpty())
                return motivo;
    return {};
}

void ModificaCampi::esceCasella(int i) {
    if (m_aperto == i)
        m_aperto = -1;
    if (!m_scartaUscita) {
        // "1.500" is 1500 euro or 1,50: nothing goes into the slip, and the box stays open with
        // the reason until the user writes which.
        if (const QString motivo = motivoPerNonChiudere(i); !motivo.isEmpty()) {
            QLineEdit* t = casella(i);
            QTimer::singleShot(0, t, [this, t, i, motivo] {
                if (!t->isVisible())
                    return; // closed since by a command that replaces the slip
                t->setFocus(Qt::OtherFocusReason);
                if (m_aperto == i)
                    rifiuta(motivo);
            });
            return;
        }
        m_inf.impostaCampo(static_cast<Campo>(i), casella(i)->text());
    }
    casella(i)->hide();
}

void ModificaCampi::tastoGiu(int i, QKeyEvent* evento) {
    const DatiCampo& d = tabellaCampi()[i];
    const int tasto = evento->key();
    const bool sposta = tasto == Qt::Key_Return || tasto == Qt::Key_Enter ||
                        tasto == Qt::Key_Down || tasto == Qt::Key_Up;
    if (!sposta)
        return;
    // A key held down moves one field, not through all of them into the print button.
    if (tastoRipetuto(evento))
        return;
    if (const QString motivo = motivoPerNonChiudere(i); !motivo.isEmpty()) {
        rifiuta(motivo);
        return;
    }
    if (tasto == Qt::Key_Up) {
        if (d.indietro)
            apri(*d.indietro);
    } else if (d.avanti) {
        apri(*d.avanti);
    } else {
        m_inf.vaiAllaStampa(); // focus only: nothing is printed
    }
}

bool ModificaCampi::filtraCarattere(int i, QKeyEvent* evento) {
    const DatiCampo& d = tabellaCampi()[i];
    const int tasto = evento->key();
    const Qt::KeyboardModifiers mod = evento->modifiers();
    if (evento->matches(QKeySequence::Paste)) {
        // Pasted text meets the rules typed text meets; Qt's own paste would take it whole.
        // Ctrl+Shift+Insert pastes the X11 selection, as Qt does on X11.
        const bool selezione = tasto == Qt::Key_Insert &&
                               mod == (Qt::ControlModifier | Qt::ShiftModifier) &&
                               QGuiApplication::clipboard()->supportsSelection();
        incolla(i, selezione ? QClipboard::Selection : QClipboard::Clipboard);
        return true;
    }
    // Ctrl with a key is an editing key (copy, cut, select all, undo), never a character: Qt's
    // box types nothing for it. Ctrl with Alt is AltGr on some keyboards, which types.
    if (mod.testFlag(Qt::ControlModifier) && !mod.testFlag(Qt::AltModifier))
        return false;
    if (d.filtro == Filtro::nessuno)
        return false;
    // The characters the key types, as Windows-1252 codes; nothing for a character the code
    // page cannot hold (the files would get "?" instead: refuse it here).
    QList<std::pair<char32_t, std::optional<int>>> codici;
    switch (tasto) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        // Not characters: they move between fields and delete, whatever Qt puts in text().
        return false;
    case Qt::Key_Backspace:
        codici.append({U'\b', 8});
        break;
    default:
        for (char32_t c : evento->text().toUcs4())
            codici.append({c, codiceCp1252(c)});
    }
    // Every refused key beeps and is said in the status strip: a key dropped in silence looks
    // like a keyboard that did not take it.
    for (const auto& [carattere, codice] : codici) {
        if (!codice) {
            rifiuta(motivoFuoriCodifica(carattere));
            return true;
        }
        if (!passaFiltro(d.filtro, *codice)) {
            rifiuta(motivoCarattere(d.filtro, carattere));
            return true;
        }
    }

    const QString testo = evento->text();
    if (testo.isEmpty() || !testo.front().isPrint()) {
        if (!codici.isEmpty())
            togliMotivo(i); // Backspace
        return false;
    }
    const QLineEdit* t = casella(i);
    if (d.filtro == Filtro::importo) {
        QString risultato = t->text();
        const qsizetype inizio = t->hasSelectedText() ? t->selectionStart() : t->cursorPosition();
        risultato.replace(inizio, t->selectedText().size(), testo);
        // A point and up to three digits are held: the comma may yet show them to be thousands.
        if (const QString motivo = motivoImportoInCorso(risultato); !motivo.isEmpty()) {
            rifiuta(motivo);
            return true;
        }
    }
    if (d.lunghezzaMassima > 0) {
        const qsizetype dopo = t->text().size() - t->selectedText().size() + testo.size();
        if (dopo > d.lunghezzaMassima) {
            rifiuta(motivoTroppoLungo(d.lunghezzaMassima));
            return true;
        }
    }
    togliMotivo(i);
    return false;
}

void ModificaCampi::incolla(int i, QClipboard::Mode modo) {
    inserisci(i, QGuiApplication::clipboard()->text(modo));
}

QString ModificaCampi::ammesso(int i, const QString& testo, QString& motivo) const {
    const QLineEdit* t = casella(i);
    const DatiCampo& d = tabellaCampi()[i];
    const qsizetype inizio = t->hasSelectedText() ? t->selectionStart() : t->cursorPosition();
    const QString prima = t->text().left(inizio);
    const QString dopo = t->text().mid(inizio + t->selectedText().size());
    // The length limit holds for pasted text too, whole or nothing. A value that was already
    // longer, written by the program, may stay that long.
    const int tetto = d.lunghezzaMassima > 0
                          ? int(std::max({qsizetype(d.lunghezzaMassima), t->text().size(),
                                          etichetta(i)->text().size()}))
                          : 0;
    QString tenuto = filtraInserito(d.filtro, prima, testo, dopo, motivo, tetto);
    // Said with the box's own limit, not the longer value's.
    if (tenuto.isEmpty() && tetto > d.lunghezzaMassima && motivo == motivoTroppoLungo(tetto))
        motivo = motivoTroppoLungo(d.lunghezzaMassima);
    return tenuto;
}

void ModificaCampi::inserisci(int i, const QString& testo) {
    QLineEdit* t = casella(i);
    QString motivo;
    const QString tenuto = ammesso(i, testo, motivo);
    // Nothing to put in: the box stays exactly as it was, the selection too. A paste taken
    // clears a refusal first: what the change itself says (the points of thousands taken out
    // of an amount) stays.
    if (!tenuto.isEmpty()) {
        if (motivo.isEmpty())
            togliMotivo(i);
        nuovoPasso(t);
        t->insert(tenuto);
        nuovoPasso(t);
    }
    if (!motivo.isEmpty())
        rifiuta(motivo);
}

bool ModificaCampi::filtraImmissione(int i, QInputMethodEvent* evento) {
    // A character composed with a dead key or given by an input method arrives here, not as a
    // key press: the same rules.
    const QString arrivato = evento->commitString();
    if (arrivato.isEmpty())
        return false;
    QString motivo;
    const QString tenuto = ammesso(i, arrivato, motivo);
    if (tenuto != arrivato)
        evento->setCommitString(tenuto, evento->replacementStart(), evento->replacementLength());
    if (!motivo.isEmpty())
        rifiuta(motivo);
    return false;
}

void ModificaCampi::mostraMenu(int i, QContextMenuEvent* evento) {
    // Qt's own menu, whose "Incolla" pastes through the box's rules. The item is known by its
    // caption, Qt's own (translated) word before the shortcut.
    QLineEdit* t = casella(i);
    QMenu* menu = t->createStandardContextMenu();
    const QString voce = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* a : menu->actions()) {
        if (a->text().section(u'\t', 0, 0) != voce)
            continue;
        disconnect(a, nullptr, t, nullptr);
        connect(a, &QAction::triggered, this, [this, i] { incolla(i, QClipboard::Clipboard); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(evento->globalPos());
}

void ModificaCampi::rifiuta(const QString& motivo) {
    suona();
    m_inf.impostaStato(motivo);
    m_motivoInVista = true;
}

void ModificaCampi::togliMotivo(int i) {
    // Once the user types on, the field's hint comes back.
    if (!m_motivoInVista)
        return;
    m_motivoInVista = false;
    m_inf.impostaStato(QString::fromUtf16(tabellaCampi()[i].suggerimento));
}

void ModificaCampi::suona() {
    if (m_beep)
        m_beep();
}

void ModificaCampi::chiudiSenzaScrivere() {
    m_aperto = -1;
    // Hiding the box passes the focus on, and the focus leaving a box would write its text back.
    // Every box that shows is closed, also one opened while our window was not active.
    m_scartaUscita = true;
    for (int i = 0; i < NUM_CAMPI; ++i)
        if (QLineEdit* t = casella(i); t && t->isVisible())
            t->hide();
    m_scartaUscita = false;
}

bool ModificaCampi::eventFilter(QObject* oggetto, QEvent* evento) {
    if (const int i = indiceCasella(oggetto); i >= 0)
        return eventoCasella(i, evento);
    if (evento->type() == QEvent::MouseButtonRelease) {
        const int i = indiceEtichetta(oggetto);
        auto* mouse = static_cast<QMouseEvent*>(evento);
        if (i >= 0 && mouse->button() == Qt::LeftButton &&
            etichetta(i)->rect().contains(mouse->position().toPoint()))
            apri(static_cast<Campo>(i));
    }
    return QObject::eventFilter(oggetto, evento);
}

bool ModificaCampi::eventoCasella(int i, QEvent* evento) {
    switch (evento->type()) {
    case QEvent::FocusIn:
        entraCasella(i);
        break;
    case QEvent::FocusOut:
        if (!attivazioneAltrove(static_cast<QFocusEvent*>(evento)->reason()))
            esceCasella(i);
        break;
    case QEvent::KeyPress: {
        auto* tasto = static_cast<QKeyEvent*>(evento);
        // The navigation key is not consumed: the box goes on to see it, as it would have
        // without the move.
        tastoGiu(i, tasto);
        return filtraCarattere(i, tasto);
    }
    case QEvent::InputMethod:
        return filtraImmissione(i, static_cast<QInputMethodEvent*>(evento));
    case QEvent::ContextMenu:
        mostraMenu(i, static_cast<QContextMenuEvent*>(evento));
        return true;
    case QEvent::MouseButtonRelease:
        // The middle button pastes the X11 selection where the press put the caret.
        if (static_cast<QMouseEvent*>(evento)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection()) {
            casella(i)->deselect();
            incolla(i, QClipboard::Selection);
            return true;
        }
        break;
    case QEvent::Drop: {
        // Dropped text goes in where it is dropped, through the rules, as a copy: a move
        // inside the box could leave an amount with its separator in another place.
        auto* rilascio = static_cast<QDropEvent*>(evento);
        if (!rilascio->mimeData()->hasText())
            return true;
        QLineEdit* t = casella(i);
        t->deselect();
        t->setCursorPosition(t->cursorPositionAt(rilascio->position().toPoint()));
        inserisci(i, rilascio->mimeData()->text());
        rilascio->setDropAction(Qt::CopyAction);
        rilascio->accept();
        return true;
    }
    case QEvent::Show:
    case QEvent::Hide:
        mostraValore(etichetta(i), evento->type() == QEvent::Hide);
        break;
    default:
        break;
    }
    return false;
}
