/*
 * Lets the user bring a spreadsheet list into one of the archives and write an archive out as a
 * CSV file. An import runs in a fixed order: pick the file, read its bytes, refresh the archive's
 * counter, build a plan, have the plan confirmed, write it, then reload the list on screen. The
 * confirmation window only displays the plan and returns a choice, so cancelling there leaves the
 * archive as it was. The folder of the last imported file is kept in the settings and proposed for
 * the next import. Each step that can fail ends in a warning made of a fixed sentence and the
 * reason given by the failed step.
 */
#include "archives/elencocsv_ui.h"

#include "archives/archivi_ui.h"
#include "slip/frminf.h"
#include "storage/foglio.h"
#include "ui/dialoghi.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString NON_IMPORTATO = QStringLiteral("L'elenco non è stato importato.");
const QString NON_SCRITTO = QStringLiteral(
    "L'elenco non è stato importato: non è stato possibile scrivere l'archivio o il file dei "
    "contatori. L'archivio e l'elenco sono rimasti com'erano.");
const QString SCRITTO_IN_PARTE = QStringLiteral(
    "Le voci sono state importate nell'archivio, ma non è stato possibile aggiornare il file dei "
    "contatori \"impost\": alla prossima apertura l'elenco potrebbe non mostrarle tutte.");
const QString NON_ESPORTATO = QStringLiteral("L'elenco non è stato esportato.");

// An empty reason leaves the message alone, without the two trailing line breaks.
QString conMotivo(const QString& messaggio, const QString& motivo) {
    return motivo.isEmpty() ? messaggio : messaggio + QStringLiteral("\n\n") + motivo;
}

// The system may name a documents folder that doesn't exist, or none at all; the home folder is
// used in both cases.
QString documenti() {
    const QString cartella = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !cartella.isEmpty() && QFileInfo(cartella).isDir() ? cartella : QDir::homePath();
}

// Each call builds a new QSettings on the same store. The callers use it as a temporary, so a
// value set through it is handed to the store when the temporary is destroyed at the end of the
// statement.
QSettings impostazioni() {
    return QSettings(QStringLiteral("tarvessi"), QStringLiteral("tarvessi"));
}

// Read by cartellaFogli and written by ricordaCartellaFogli; changing it makes the program forget
// the folder users already have stored.
const QString CHIAVE_CARTELLA = QStringLiteral("foglio/cartella");

} // namespace

// The stored folder is checked on every call, since it may have been deleted or be on a drive no
// longer attached; then the documents folder takes its place.
QString cartellaFogli() {
    const QString ultima = impostazioni().value(CHIAVE_CARTELLA).toString();
    return !ultima.isEmpty() && QFileInfo(ultima).isDir() ? ultima : documenti();
}

// Stores the folder of the file, not the file itself: for "/home/u/liste/a.csv" the value is
// "/home/u/liste".
void ricordaCartellaFogli(const QString& file) {
    impostazioni().setValue(CHIAVE_CARTELLA, QFileInfo(file).absolutePath());
}

// Everything shown is copied out of the plan here and no reference to it is kept; the widgets
// belong to the dialog through their parent or their layout.
FinestraImportazione::FinestraImportazione(const PianoImportazione& piano, QWidget* genitore)
    : QDialog(genitore) {
    setObjectName(QStringLiteral("FinestraImportazione"));
    const DescrizioneArchivio& d = descrizione(piano.archivio);
    const QString elenco = d.nomeElenco;
    setWindowTitle(QStringLiteral("Importa ") + elenco);
    auto* colonna = new QVBoxLayout(this);

    const int sostituibili = int(piano.esistenti.size());
    auto* riepilogo = new QLabel(this);
    riepilogo->setObjectName(QStringLiteral("riepilogo"));
    // The text may include a sheet name taken from the file; as plain text, any markup in it is
    // shown literally instead of being interpreted by the label.
    riepilogo->setTextFormat(Qt::PlainText);
    QString testo = QStringLiteral("Voci nuove da aggiungere all'%1: %2\n"
                                   "Voci già presenti nell'elenco: %3\n"
                                   "Righe scartate: %4")
                        .arg(elenco)
                        .arg(piano.nuovi.size())
                        .arg(sostituibili)
                        .arg(piano.righeScartate);
    if (!piano.foglio.isEmpty())
        testo += QStringLiteral("\nFoglio letto: «%1»").arg(piano.foglio);
    if (piano.nascoste > 0)
        testo += piano.nascoste == 1
                     ? QStringLiteral("\n1 riga nascosta non importata")
                     : QStringLiteral("\n%1 righe nascoste non importate").arg(piano.nascoste);
    if (const QString s = righeSaltate(piano.lineaIntestazione); !s.isEmpty())
        testo += u'\n' + s;
    riepilogo->setText(testo);
    riepilogo->setAccessibleName(testo);
    colonna->addWidget(riepilogo);

    const std::vector<CampoArchivio>& colonne = d.campi;
    auto* titoloTabella = new QLabel(QStringLiteral("Le prime righe come saranno salvate:"), this);
    titoloTabella->setWordWrap(true);
    colonna->addWidget(titoloTabella);
    // Two columns more than the archive has fields: the file's line number in front and the state
    // at the end. With 3 fields there are 5 columns, the values in 1 to 3 and the state in 4.
    auto* tabella = new QTableWidget(int(piano.anteprima.size()), int(colonne.size()) + 2, this);
    tabella->setObjectName(QStringLiteral("anteprima"));
    tabella->setAccessibleName(QStringLiteral("Anteprima delle righe da importare"));
    QStringList intestazioni{QStringLiteral("Riga")};
    // Takes the first name of each field as its heading, so every field must have at least one
    // name.
    for (const CampoArchivio& c : colonne)
        intestazioni << c.colonne.front();
    intestazioni << QStringLiteral("Stato");
    tabella->setHorizontalHeaderLabels(intestazioni);
    tabella->verticalHeader()->hide();
    tabella->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabella->setSelectionMode(QAbstractItemView::NoSelection);
    for (int r = 0; r < piano.anteprima.size(); ++r) {
        const RigaAnteprima& riga = piano.anteprima[r];
        tabella->setItem(r, 0, new QTableWidgetItem(QString::number(riga.linea)));
        for (int c = 0; c < riga.valori.size(); ++c)
            tabella->setItem(r, c + 1, new QTableWidgetItem(riga.valori[c]));
        tabella->setItem(r, int(colonne.size()) + 1,
                         new QTableWidgetItem(riga.esistente ? QStringLiteral("già in elenco")
                                                             : QStringLiteral("nuova")));
    }
    tabella->resizeColumnsToContents();
    tabella->horizontalHeader()->setStretchLastSection(true);
    colonna->addWidget(tabella, 1);

    if (!piano.colonneIgnorate.isEmpty()) {
        auto* ignorate = new QLabel(QStringLiteral("Colonne del file non usate: ") +
                                        piano.colonneIgnorate.join(QStringLiteral(", ")),
                                    this);
        ignorate->setObjectName(QStringLiteral("colonneIgnorate"));
        // These names come from the file's header, so they too are kept from being read as markup.
        ignorate->setTextFormat(Qt::PlainText);
        ignorate->setWordWrap(true);
        colonna->addWidget(ignorate);
    }

    auto* doppioni = new QGroupBox(
        QStringLiteral("Voci del file già presenti nell'elenco (%1)").arg(sostituibili), this);
    auto* sceltaDoppioni = new QVBoxLayout(doppioni);
    // The two buttons are created without a parent; adding them to the group's layout makes them
    // children of the group box, which owns them and makes them exclude each other.
    auto* mantieni =
        new QRadioButton(QStringLiteral("Mantieni le voci dell'elenco, ignora quelle del file"));
    mantieni->setObjectName(QStringLiteral("mantieni"));
    m_sostituisci =
        new QRadioButton(QStringLiteral("Sostituisci le voci dell'elenco con quelle del file"));
    m_sostituisci->setObjectName(QStringLiteral("sostituisci"));
    mantieni->setChecked(true); // the safe answer: nothing already saved is lost
    sceltaDoppioni->addWidget(mantieni);
    sceltaDoppioni->addWidget(m_sostituisci);
    // With nothing to replace the group is greyed out and "mantieni" stays checked, so scelta
    // still returns a valid answer.
    doppioni->setEnabled(sostituibili > 0);
    colonna->addWidget(doppioni);

    if (!piano.scartate.isEmpty()) {
        colonna->addWidget(new QLabel(QStringLiteral("Righe scartate:"), this));
        auto* scartate = new QListWidget(this);
        scartate->setObjectName(QStringLiteral("scartate"));
        scartate->setAccessibleName(QStringLiteral("Righe scartate"));
        // The plan holds only the first refused rows, while righeScartate counts them all. With
        // 250 refused and 100 listed, a last line says that 150 more were refused.
        for (const RigaScartata& s : piano.scartate)
            scartate->addItem(QStringLiteral("Riga %1: %2").arg(s.linea).arg(s.motivo));
        // A file of millions of bad rows lists the first ones: the rest is a count.
        if (const int altre = piano.righeScartate - int(piano.scartate.size()); altre > 0)
            scartate->addItem(altre == 1
                                  ? QStringLiteral("… e un'altra riga scartata.")
                                  : QStringLiteral("… e altre %1 righe scartate.").arg(altre));
        scartate->setMaximumHeight(120);
        colonna->addWidget(scartate);
    }

    auto* pulsanti = new QDialogButtonBox(this);
    QPushButton* importa =
        pulsanti->addButton(QStringLiteral("Importa"), QDialogButtonBox::AcceptRole);
    importa->setObjectName(QStringLiteral("importa"));
    // Entries already in the archive are enough to enable the button, because the user may want
    // only to replace them.
    importa->setEnabled(!piano.nuovi.isEmpty() || sostituibili > 0);
    QPushButton* annulla =
        pulsanti->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    annulla->setObjectName(QStringLiteral("annulla"));
    // Enter cancels unless the focus has moved to the import button, so a hasty key press doesn't
    // start a write.
    annulla->setDefault(true);
    connect(pulsanti, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pulsanti, &QDialogButtonBox::rejected, this, &QDialog::reject);
    colonna->addWidget(pulsanti);
    resize(760, 560);
}

// Closing the window or pressing Esc gives a result other than Accepted, so it counts as a cancel
// whichever radio button is checked.
SceltaImportazione FinestraImportazione::scelta() const {
    if (result() != QDialog::Accepted)
        return SceltaImportazione::annulla;
    return m_sostituisci->isChecked() ? SceltaImportazione::sostituisci
                                      : SceltaImportazione::mantieni;
}

// Blocks until the window is closed; the choice is read while the dialog still exists.
SceltaImportazione chiediConferma(QWidget* genitore, const PianoImportazione& piano) {
    FinestraImportazione finestra(piano, genitore);
    finestra.exec();
    return finestra.scelta();
}

// Nothing is written to the archive before conferma has answered; each earlier return leaves its
// entries untouched.
void importaElenco(FrmINF& inf, Dialoghi& dialoghi, Archivio archivio,
                   const ConfermaImportazione& conferma) {
    const QString percorso =
        dialoghi.nomeFileApri(QStringLiteral("Importa %1").arg(descrizione(archivio).nomeElenco),
                              FILTRO_FOGLI, cartellaFogli());
    if (percorso.isEmpty())
        return;
    // Remembered before the file is read, so the next attempt starts in the same folder even if
    // this file is refused.
    ricordaCartellaFogli(percorso);
    QByteArray contenuto;
    if (Esito e = leggiFileElenco(percorso, contenuto); !e) {
        dialoghi.avviso(conMotivo(NON_IMPORTATO, e.motivo));
        return;
    }
    // The plan is made against the archive as it is on disk now.
    const DescrizioneArchivio& d = descrizione(archivio);
    bool cambiato = false;
    if (Esito e = rileggiContatore(d, cambiato); !e) {
        dialoghi.avviso(conMotivo(NON_IMPORTATO, e.motivo));
        return;
    }
    // The list on screen is brought up to date before the plan is shown, and stays so even if the
    // import is then refused or cancelled.
    if (cambiato)
        ricaricaElenco(inf, archivio);
    PianoImportazione piano;
    if (Esito e = preparaImportazione(archivio, contenuto, piano, percorso); !e) {
        dialoghi.avviso(conMotivo(NON_IMPORTATO, e.motivo));
        return;
    }
    // The plan stops at the first new entry too many, so the real total is unknown and the message
    // says "più di". With 10 places left, nuovi holds 11 and the text speaks of more than 10; both
    // %1 are filled by the first arg.
    if (piano.troppe()) {
        dialoghi.avviso(
            QStringLiteral("Il file contiene più di %1 voci nuove, ma l'%2 ne contiene già %3 e "
                           "può contenerne al massimo %4: ne entrano ancora %1. L'elenco non è "
                           "stato importato.")
                .arg(piano.postiLiberi())
                .arg(d.nomeElenco)
                .arg(piano.presenti)
                .arg(MAX_VOCI));
        return;
    }
    const SceltaImportazione scelta = conferma(piano);
    if (scelta == SceltaImportazione::annulla)
        return;
    // The archive may have changed while the window was open; eseguiImportazione then refuses the
    // plan, and the result is nonFatta.
    const EsitoImportazione esito =
        eseguiImportazione(piano, scelta == SceltaImportazione::sostituisci ? Doppioni::sostituisci
                                                                            : Doppioni::mantieni);
    if (esito.stato == EsitoImportazione::nonFatta) {
        dialoghi.avviso(conMotivo(NON_SCRITTO, esito.motivo));
        return;
    }
    // Reached for a partial result too: the new archive is already in place then, so the list is
    // reloaded and the summary shown before the warning about "impost".
    ricaricaElenco(inf, archivio);
    inf.impostaStato(riepilogoImportazione(archivio, esito));
    if (esito.stato == EsitoImportazione::fattaInParte)
        dialoghi.avviso(conMotivo(SCRITTO_IN_PARTE, esito.motivo));
}

// Doesn't use or update the folder remembered for imports. An empty path means the user cancelled;
// a successful export gives no message.
void esportaElenco(Dialoghi& dialoghi, Archivio archivio) {
    // A name for the list in the user's documents: the program's own folder is its data folder,
    // where a spreadsheet file would stay hidden.
    const QString cartella = documenti();
    const QString percorso = dialoghi.nomeFileSalva(
        QStringLiteral("Esporta %1").arg(descrizione(archivio).nomeElenco), FILTRO_CSV,
        QDir(cartella).filePath(descrizione(archivio).fileEsportazione), QStringLiteral("csv"));
    if (percorso.isEmpty())
        return;
    if (Esito e = esportaElencoSu(archivio, percorso); !e)
        dialoghi.avviso(conMotivo(NON_ESPORTATO, e.motivo));
}
