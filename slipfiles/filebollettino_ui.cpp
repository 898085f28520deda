#include "slipfiles/filebollettino_ui.h"

#include "slip/campi.h"
#include "slip/frminf.h"
#include "slipfiles/filebollettino.h"
#include "storage/codifica.h"
#include "ui/dialoghi.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString CHIAVE_CARTELLA = QStringLiteral("bollettini/cartella");

// The program's preferences, in ~/.config/tarvessi/: nothing of this goes into the data folder.
QSettings impostazioni() {
    return QSettings(QStringLiteral("tarvessi"), QStringLiteral("tarvessi"));
}
} // namespace

FileBollettino::FileBollettino(FrmINF& inf, Dialoghi& dialoghi, QObject* genitore)
    : QObject(genitore), m_inf(inf), m_dialoghi(dialoghi) {
    setObjectName(QStringLiteral("fileBollettino"));
}

void FileBollettino::nuovo() {
    // An open edit box closes first without giving its text back, or the old value would come
    // back into the new slip when the box lost the focus (an old amount beside the new words).
    // The amount in words becomes empty, not the words of an empty amount.
    m_inf.chiudiCampoSenzaScrivere();
    for (int i = 0; i < NUM_CAMPI; ++i)
        m_inf.impostaCampo(static_cast<Campo>(i), QString());
    // A new slip starts where the program starts: in the account number, ready for typing.
    // Left on a print button, the next Space would print an empty slip.
    m_inf.tornaAlConto();
}

QString cartellaBollettini() {
    // The user's documents the first time, then the folder of the last slip file chosen; never
    // the data folder, where the program runs and where slips saved would stay hidden.
    const QString ultima = impostazioni().value(CHIAVE_CARTELLA).toString();
    if (!ultima.isEmpty() && QFileInfo(ultima).isDir())
        return ultima;
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documenti.isEmpty() && QFileInfo(documenti).isDir())
        return documenti;
    return QDir::homePath();
}

bool FileBollettino::scegliFile(bool salvare) {
    Dialoghi& d = m_dialoghi;
    const QString cartella = cartellaBollettini();
    const QString nome =
        salvare ? d.nomeFileSalva(QStringLiteral("Salva bollettino con nome"), FILTRO_BOLLETTINO,
                                  cartella, ESTENSIONE_BOLLETTINO)
                : d.nomeFileApri(QStringLiteral("Carica bollettino"), FILTRO_BOLLETTINO, cartella);
    if (nome.isEmpty())
        return false;
    ricordaFile(nome);
    return true;
}

void FileBollettino::ricordaFile(const QString& percorso) {
    impostazioni().setValue(CHIAVE_CARTELLA, QFileInfo(percorso).absolutePath());
    fileCorrente = percorso;
    titoloFile = QFileInfo(percorso).fileName();
}

void FileBollettino::leggi() {
    if (scegliFile(false))
        leggiFile();
}

void FileBollettino::caricaFile(const QString& percorso) {
    ricordaFile(percorso);
    leggiFile();
}

void FileBollettino::leggiFile() {
    // All or nothing: the values go on the form only once the whole file has been read and
    // every value is one the form could hold. A file that is not a slip changes nothing on
    // screen and says why, wherever it came from (the dialog, the desktop, a second start).
    Versamento v;
    Esito letto = leggiBollettino(
        fileCorrente, [&v](Campo c, const QString& valore) { v[c] = senzaSpazi(valore); });
    if (letto)
        letto = controllaBollettino(v);
    if (!letto) {
        m_dialoghi.avviso(QStringLiteral("Il bollettino non è stato caricato dal file \"%1\": %2")
                              .arg(QDir::toNativeSeparators(fileCorrente), letto.motivo));
        return;
    }
    m_inf.chiudiCampoSenzaScrivere();
    for (int i = 0; i < NUM_CAMPI; ++i)
        m_inf.impostaCampo(static_cast<Campo>(i), v.valori[i]);
    // The account number opens on the value read, as any field opens on its value: a box left
    // with an older text would give that text back to the slip when the user moved on.
    m_inf.tornaAlConto();
}

void FileBollettino::carica() {
    leggi();
}

void FileBollettino::importa() {
    leggi();
}

void FileBollettino::salvaConNome() {
    // A value the file cannot hold is said before a name is asked: never stored as "?".
    if (const QString motivo = motivoNonScrivibile(m_inf.versamento()); !motivo.isEmpty()) {
        m_dialoghi.avviso(QStringLiteral("Il bollettino non è stato salvato: ") + motivo);
        return;
    }
    if (!scegliFile(true))
        return;
    // A save that fails says so: the user would otherwise believe the slip safe.
    if (const Esito e = salvaBollettino(fileCorrente, m_inf.versamento()); !e)
        m_dialoghi.avviso(
            QStringLiteral("Il bollettino non è stato salvato nel file \"%1\".").arg(fileCorrente) +
            (e.motivo.isEmpty() ? QString() : QStringLiteral("\n\n") + e.motivo));
}
