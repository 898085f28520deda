/*
 * Turns a spreadsheet into a batch of payment slips and sends them to a printer, to one PDF or to
 * one PDF per slip. The bytes of the sheet are read once; preparaFoglio() makes a PianoFoglio from
 * them, and the window makes a new plan whenever another sheet or column use is chosen. The plan
 * fills the tables, and the ticks in the first table then decide which slips the outputs receive.
 * While the tables are being filled the flag m_riempiendo keeps the widgets' own signals from
 * starting a new plan or summary. The split into single files is done by the external program qpdf
 * in a temporary folder, and the files are moved to their final names at the end.
 */
#include "print/dafoglio_ui.h"

#include "archives/elencocsv.h"
#include "archives/elencocsv_ui.h"
#include "print/anteprima.h"
#include "print/comandistampa.h"
#include "print/impostazionistampa.h"
#include "print/lavorointerrotto.h"
#include "print/modulo_ui.h"
#include "print/sceltastampante.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "slip/frminf.h"
#include "storage/codifica.h"
#include "storage/disco.h"
#include "storage/foglio.h"
#include "ui/dialoghi.h"

#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The preview shows the first pages: enough to see that each slip has its own values.
constexpr int PAGINE_ANTEPRIMA = 10;

// Starts in lower case, unlike the full sentence stampa() gives to avvisaErrore(): this form is
// handed to the checks of SceltaStampante made before printing.
const QString NESSUNO_STAMPATO = QStringLiteral("nessun bollettino è stato stampato.");

// Anything other than Ricevute::una gets the layout with two receipts. The result is a reference,
// and the callers keep it as one for the whole print run.
const Impaginazione& impaginazione(Ricevute r) {
    return r == Ricevute::una ? impaginazioneUnaRicevuta() : impaginazioneDueRicevute();
}

// Only 1 takes the singular: 0 gives "0 bollettini" and 12 gives "12 bollettini".
QString bollettini(qsizetype n) {
    return n == 1 ? QStringLiteral("1 bollettino") : QStringLiteral("%1 bollettini").arg(n);
}

// The table starts with no rows and as many columns as there are headings; mostraPiano() sets the
// rows. The object name must be plain Latin-1 text.
QTableWidget* nuovaTabella(QWidget* genitore, const char* nome, const QStringList& intestazioni,
                           const QString& accessibile) {
    auto* t = new QTableWidget(0, int(intestazioni.size()), genitore);
    t->setObjectName(QString::fromLatin1(nome));
    t->setAccessibleName(accessibile);
    t->setHorizontalHeaderLabels(intestazioni);
    t->verticalHeader()->hide();
    // One line of text a row: the slips of a long sheet fit more to the screen.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    // This stops typing in the cells but not the tick boxes of the first table, which depend on
    // the flags of the item.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setTabKeyNavigation(false); // Tab leaves the table for the next control
    t->setWordWrap(false);
    return t;
}

// The table owns the item and deletes the one that was in that cell, so filling the same row again
// leaks nothing. Setting an item also raises itemChanged, which is why mostraPiano() works under
// m_riempiendo.
void cella(QTableWidget* t, int r, int c, const QString& testo, bool aDestra = false) {
    auto* i = new QTableWidgetItem(testo);
    if (aDestra)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(r, c, i);
}

// The amount as it prints: its figures and the cents of the words.
QString importoStampato(const Versamento& v) {
    return parteIntera(v[Campo::importo]) + u',' + centesimi(v[Campo::importoLettere]);
}

// Best effort: a file that can't be removed is passed over, because the caller is already
// reporting the error that made it undo its work.
void togli(const QStringList& file) {
    for (const QString& f : file)
        (void)elimina(f);
}

// Each call makes a new object that lives until the end of the caller's statement; its destruction
// writes out a value just set.
QSettings impostazioni() {
    return QSettings(QStringLiteral("tarvessi"), QStringLiteral("tarvessi"));
}

// The column choices are remembered for sheets whose header has the same names.
QString chiaveColonne(const QStringList& intestazioni) {
    // The normalised names are joined in column order and hashed, so the same names in another
    // order give another key. The hash serves as a short fingerprint of fixed length and keeps
    // characters of the header, such as a slash, which QSettings reads as a group separator, out
    // of the key.
    QStringList normali;
    for (const QString& n : intestazioni)
        normali << nomeColonnaNormale(n);
    return QStringLiteral("foglio/colonne/") +
           QString::fromLatin1(
               QCryptographicHash::hash(normali.join(u'|').toUtf8(), QCryptographicHash::Sha1)
                   .toHex());
}

// Used twice: as the first entry of the boxes in the columns table, and in the settings as the
// mark of a column without a field. The constructor looks saved texts up among the field names, so
// this one leaves its column empty.
const QString NON_USATA = QStringLiteral("non usata");

// The plural text must hold a %1 for the number; the singular is used as it stands. With n = 3,
// "%1 righe tolte a mano." becomes "3 righe tolte a mano."
QString righe(qsizetype n, const QString& una, const QString& tante) {
    return n == 1 ? una : tante.arg(n);
}

} // namespace

void bollettiniDaFoglio(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta) {
    // The first plan is made before the window exists, so a file that can't be read or planned
    // ends in a message and no window opens. Failures of later plans are shown inside the window
    // instead.
    const QString percorso = dialoghi.nomeFileApri(QStringLiteral("Scelta del foglio di calcolo"),
                                                   FILTRO_FOGLI, cartellaFogli());
    if (percorso.isEmpty())
        return;
    // Done as soon as a file is chosen, before it is read, so the folder is remembered even when
    // the file turns out to be unusable.
    ricordaCartellaFogli(percorso);
    const QString nonPreparati = QStringLiteral("Nessun bollettino è stato preparato.");
    QByteArray contenuto;
    if (Esito e = leggiFileElenco(percorso, contenuto); !e) {
        dialoghi.avviso(e.motivo + u'\n' + nonPreparati);
        return;
    }
    // The form's values, not its widgets: what the slip on screen shows.
    const Versamento modulo = inf.versamento();
    PianoFoglio piano;
    // No SceltaFoglio is passed here: the sheet and the use of its columns are left to
    // preparaFoglio().
    if (Esito e = preparaFoglio(contenuto, percorso, modulo, piano); !e) {
        dialoghi.avviso(e.motivo + u'\n' + nonPreparati);
        return;
    }
    // The window lives on the stack and exec() blocks until it is closed, so the local contents,
    // path and form values, as well as the two references, outlive it. The plan is moved in and
    // must not be used here afterwards.
    FinestraFoglio finestra(contenuto, percorso, modulo, std::move(piano), dialoghi, scelta,
                            inf.window());
    finestra.exec();
}

// Builds the widgets from top to bottom, connects them, and fills them once at the very end,
// through ripianifica() if column choices are remembered for this header or else through
// mostraPiano().
FinestraFoglio::FinestraFoglio(const QByteArray& contenuto, const QString& nomeFile,
                               const Versamento& modulo, PianoFoglio piano, Dialoghi& dialoghi,
                               SceltaStampante& scelta, QWidget* genitore)
    : QDialog(genitore), m_contenuto(contenuto), m_modulo(modulo), m_piano(std::move(piano)),
      m_nomeFile(nomeFile), m_dialoghi(dialoghi), m_scelta(scelta) {
    setObjectName(QStringLiteral("FinestraFoglio"));
    auto* colonna = new QVBoxLayout(this);

    m_riepilogo = new QLabel(this);
    m_riepilogo->setObjectName(QStringLiteral("riepilogo"));
    // The text contains names of files and sheets: with automatic detection a name that looks like
    // markup would be drawn as rich text. The other two labels filled from the plan are set the
    // same way.
    m_riepilogo->setTextFormat(Qt::PlainText);
    m_riepilogo->setWordWrap(true);
    QFont grassetto = m_riepilogo->font();
    grassetto.setBold(true);
    m_riepilogo->setFont(grassetto);
    colonna->addWidget(m_riepilogo);

    auto* rigaFoglio = new QHBoxLayout;
    auto* etichettaFoglio = new QLabel(QStringLiteral("&Foglio:"), this);
    m_fogli = new QComboBox(this);
    m_fogli->setObjectName(QStringLiteral("foglio"));
    m_fogli->setAccessibleName(QStringLiteral("Foglio"));
    m_fogli->setAccessibleDescription(QStringLiteral("Il foglio della cartella da cui stampare"));
    etichettaFoglio->setBuddy(m_fogli);
    rigaFoglio->addWidget(etichettaFoglio);
    rigaFoglio->addWidget(m_fogli);
    m_dalModulo = new QLabel(this);
    m_dalModulo->setObjectName(QStringLiteral("dalModulo"));
    m_dalModulo->setTextFormat(Qt::PlainText);
    m_dalModulo->setWordWrap(true);
    rigaFoglio->addWidget(m_dalModulo, 1);
    colonna->addLayout(rigaFoglio);
    const bool piuFogli = m_piano.fogli.size() > 1;
    etichettaFoglio->setVisible(piuFogli);
    m_fogli->setVisible(piuFogli);
    // Filled before currentTextChanged is connected further down, so choosing the first sheet here
    // starts no new plan.
    m_fogli->addItems(m_piano.fogli);
    m_fogli->setCurrentText(m_piano.foglio);

    m_avviso = new QLabel(this);
    m_avviso->setObjectName(QStringLiteral("avviso"));
    m_avviso->setTextFormat(Qt::PlainText);
    m_avviso->setWordWrap(true);
    m_avviso->setStyleSheet(QStringLiteral("color: #a00000;"));
    colonna->addWidget(m_avviso);

    m_schede = new QTabWidget(this);
    m_schede->setObjectName(QStringLiteral("schede"));
    // The columns are addressed by position elsewhere: mostraPiano() fills 0 to 8 and hides 8,
    // while scelti() and the itemChanged handler look at the tick in column 0. A new column in the
    // middle means changing those numbers too.
    m_tabella = nuovaTabella(
        this, "bollettini",
        {QStringLiteral("Riga"), QStringLiteral("Chi esegue"), QStringLiteral("Indirizzo"),
         QStringLiteral("CAP"), QStringLiteral("Località"), QStringLiteral("Importo"),
         QStringLiteral("Importo in lettere"), QStringLiteral("Causale"), QStringLiteral("Conto")},
        QStringLiteral("Bollettini come saranno stampati"));
    m_tabella->setAccessibleDescription(
        QStringLiteral("Togliere il segno a una riga per non stamparla"));
    // The tabs are also addressed by position: cambiaColonna() returns to tab 1, the columns, and
    // mostraPiano() rewrites the title of tab 2, the rejected rows.
    m_schede->addTab(m_tabella, QStringLiteral("&Bollettini come saranno stampati"));
    m_colonne = nuovaTabella(this, "colonne",
                             {QStringLiteral("Colonna del foglio"), QStringLiteral("Usata per")},
                             QStringLiteral("Colonne del foglio"));
    m_colonne->setSelectionMode(QAbstractItemView::NoSelection);
    m_schede->addTab(m_colonne, QStringLiteral("Co&lonne del foglio"));
    auto* paginaRifiutate = new QWidget(this);
    auto* colonnaRifiutate = new QVBoxLayout(paginaRifiutate);
    colonnaRifiutate->setContentsMargins(0, 0, 0, 0);
    m_rifiutate = nuovaTabella(paginaRifiutate, "rifiutate",
                               {QStringLiteral("Riga"), QStringLiteral("Motivo")},
                               QStringLiteral("Righe rifiutate"));
    colonnaRifiutate->addWidget(m_rifiutate);
    auto* copia = new QPushButton(QStringLiteral("Copia r&ighe rifiutate"), paginaRifiutate);
    copia->setObjectName(QStringLiteral("copiaRifiutate"));
    copia->setAccessibleName(QStringLiteral("Copia righe rifiutate"));
    copia->setAccessibleDescription(
        QStringLiteral("Copia le righe rifiutate e i motivi, per correggerle nel foglio"));
    // A push button in a dialog is otherwise auto-default, and Enter pressed in a table could set
    // it off. The buttons below the tables are given the same setting.
    copia->setAutoDefault(false);
    auto* rigaCopia = new QHBoxLayout;
    rigaCopia->addWidget(copia);
    rigaCopia->addStretch(1);
    colonnaRifiutate->addLayout(rigaCopia);
    m_schede->addTab(paginaRifiutate, QStringLiteral("&Righe rifiutate"));
    auto* copiaTasti = new QShortcut(QKeySequence::Copy, m_rifiutate);
    // The shortcut answers only while the table of rejected rows itself has the focus, so the copy
    // keys keep their usual meaning in other widgets.
    copiaTasti->setContext(Qt::WidgetShortcut);
    connect(copiaTasti, &QShortcut::activated, this, &FinestraFoglio::copiaRifiutate);
    connect(copia, &QPushButton::clicked, this, &FinestraFoglio::copiaRifiutate);
    colonna->addWidget(m_schede, 1);

    auto* riga = new QHBoxLayout;
    auto* gruppo = new QGroupBox(QStringLiteral("Modulo"), this);
    auto* scelte = new QHBoxLayout(gruppo);
    // The two radio buttons exclude each other because they share the group box as parent.
    auto* unaRicevuta = new QRadioButton(QStringLiteral("ad &una ricevuta"), gruppo);
    unaRicevuta->setObjectName(QStringLiteral("unaRicevuta"));
    unaRicevuta->setAccessibleName(QStringLiteral("Bollettino ad una ricevuta"));
    m_dueRicevute = new QRadioButton(QStringLiteral("a &due ricevute"), gruppo);
    m_dueRicevute->setObjectName(QStringLiteral("dueRicevute"));
    m_dueRicevute->setAccessibleName(QStringLiteral("Bollettino a due ricevute"));
    // A missing setting reads as 0, so anything but a stored 2 selects the slip with one receipt.
    const bool due = impostazioni().value(QStringLiteral("foglio/ricevute")).toInt() == 2;
    (due ? m_dueRicevute : unaRicevuta)->setChecked(true);
    // Connected after the initial choice, which therefore isn't written back. One button is enough
    // to listen to: choosing the other one unchecks this one, and its toggled signal then stores
    // 1.
    connect(m_dueRicevute, &QRadioButton::toggled, this, [](bool due) {
        impostazioni().setValue(QStringLiteral("foglio/ricevute"), due ? 2 : 1);
    });
    scelte->addWidget(unaRicevuta);
    scelte->addWidget(m_dueRicevute);
    riga->addWidget(gruppo);
    riga->addStretch(1);
    colonna->addLayout(riga);

    auto* bottoni = new QHBoxLayout;
    // Every button made here joins m_comandi, the list aggiornaRiepilogo() disables when no slip
    // is ticked. The close button is made apart for that reason and stays usable. The accessible
    // name is the label without its mnemonic mark: "&Stampa" becomes "Stampa".
    const auto bottone = [this, bottoni](const char* nome, const QString& testo,
                                         const QString& descrizione) {
        auto* b = new QPushButton(testo, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAccessibleName(QString(testo).remove(u'&'));
        b->setAccessibleDescription(descrizione);
        b->setAutoDefault(false);
        bottoni->addWidget(b);
        m_comandi << b;
        return b;
    };
    connect(bottone("bottoneAnteprima", QStringLiteral("&Anteprima"),
                    QStringLiteral("Mostra le prime pagine come saranno stampate")),
            &QPushButton::clicked, this, &FinestraFoglio::anteprima);
    connect(bottone("bottoneStampa", QStringLiteral("&Stampa"),
                    QStringLiteral("Stampa tutti i bollettini con un solo lavoro")),
            &QPushButton::clicked, this, &FinestraFoglio::stampa);
    connect(bottone("bottonePdf", QStringLiteral("Salva in un &PDF…"),
                    QStringLiteral("Scrive tutti i bollettini in un solo file PDF")),
            &QPushButton::clicked, this, &FinestraFoglio::salvaPdf);
    connect(bottone("bottonePdfPerRiga", QStringLiteral("Un PDF per &ogni riga…"),
                    QStringLiteral("Scrive un file PDF per ogni bollettino, col nome di chi "
                                   "esegue")),
            &QPushButton::clicked, this, &FinestraFoglio::pdfPerRiga);
    bottoni->addStretch(1);
    auto* chiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("bottoneChiudi"));
    chiudi->setAccessibleName(QStringLiteral("Chiudi"));
    chiudi->setAutoDefault(false);
    bottoni->addWidget(chiudi);
    colonna->addLayout(bottoni);
    connect(chiudi, &QPushButton::clicked, this, &QDialog::reject);

    // Choosing the sheet already planned does nothing. For another sheet the column choices are
    // left empty, since the present ones are matched by position to a different header.
    connect(m_fogli, &QComboBox::currentTextChanged, this, [this](const QString& foglio) {
        if (!m_riempiendo && foglio != m_piano.foglio)
            ripianifica({foglio, {}});
    });
    // The signal also comes for items set by code and for other columns; only a tick changed by
    // the user has to refresh the totals.
    connect(m_tabella, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (!m_riempiendo && i->column() == 0)
            aggiornaRiepilogo();
    });
    // Fits a screen of 1024 x 600 with a panel and a title bar.
    resize(980, 520);

    // The columns as the user chose them last time for a sheet with this header.
    const QStringList ricordate =
        impostazioni().value(chiaveColonne(m_piano.intestazioni)).toStringList();
    // The saved list has one entry per column, matched by position, so its length must equal that
    // of the header: two saved entries for three columns are ignored. The second test covers a
    // header with no columns and nothing saved, where both sizes are 0.
    if (ricordate.size() == m_piano.intestazioni.size() && !ricordate.isEmpty()) {
        SceltaFoglio s{m_piano.foglio, {}};
        // Fields are saved by name. A name that matches none of the present fields, the mark for
        // an unused column included, leaves its column without a field.
        for (const QString& nome : ricordate) {
            std::optional<Campo> c;
            for (Campo f : campiFoglio())
                if (nomeCampoFoglio(f) == nome)
                    c = f;
            s.colonne << c;
        }
        ripianifica(s);
    } else {
        mostraPiano();
    }
}

// Builds the new plan aside and replaces m_piano only when the outcome is known. A failure doesn't
// close the window: it becomes an empty plan whose bloccante holds the reason, and scelti() then
// returns no slips.
void FinestraFoglio::ripianifica(const SceltaFoglio& scelta) {
    PianoFoglio piano;
    if (Esito e = preparaFoglio(m_contenuto, m_nomeFile, m_modulo, piano, scelta); !e) {
        // Drops whatever the failed attempt may have filled in. The list of sheets is carried over
        // from the old plan and the chosen sheet is kept, so the window still names the sheet the
        // message is about.
        piano = {};
        piano.fogli = m_piano.fogli;
        piano.foglio = scelta.foglio;
        piano.bloccante = e.motivo;
    }
    m_piano = std::move(piano);
    mostraPiano();
}

// Fills the whole window from m_piano. The flag raised here is lowered only near the end, so a
// return added in between would leave the window deaf to ticks and choices.
void FinestraFoglio::mostraPiano() {
    m_riempiendo = true;
    const QString file = QFileInfo(m_nomeFile).fileName();
    setWindowTitle(m_piano.foglio.isEmpty()
                       ? QStringLiteral("Bollettini da %1").arg(file)
                       : QStringLiteral("Bollettini da %1, foglio «%2»").arg(file, m_piano.foglio));
    m_fogli->setCurrentText(m_piano.foglio);

    // What comes from the slip on screen, said with its values.
    QStringList dal;
    if (m_piano.dalModulo.contains(Campo::conto)) {
        const QString conto = m_piano.modulo[Campo::conto];
        QString intestato = m_piano.modulo[Campo::intestato1];
        if (!m_piano.modulo[Campo::intestato2].isEmpty())
            intestato += u' ' + m_piano.modulo[Campo::intestato2];
        // The two values go in with a single arg() call, so a "%2" that happens to be in the first
        // is not taken for a place to fill.
        dal << QStringLiteral("C/C %1, intestato a %2")
                   .arg(conto.isEmpty() ? QStringLiteral("(nessuno)") : conto,
                        intestato.isEmpty() ? QStringLiteral("(nessuno)") : intestato);
    }
    if (m_piano.dalModulo.contains(Campo::causale1)) {
        QString causale = m_piano.modulo[Campo::causale1];
        if (!m_piano.modulo[Campo::causale2].isEmpty())
            causale += QStringLiteral(" / ") + m_piano.modulo[Campo::causale2];
        dal << (causale.isEmpty() ? QStringLiteral("nessuna causale")
                                  : QStringLiteral("causale «%1»").arg(causale));
    }
    m_dalModulo->setText(dal.isEmpty() ? QString()
                                       : QStringLiteral("Dal bollettino sullo schermo: ") +
                                             dal.join(QStringLiteral("; ")) + u'.');
    m_dalModulo->setVisible(!dal.isEmpty());
    m_avviso->setText(m_piano.bloccante);
    m_avviso->setVisible(!m_piano.bloccante.isEmpty());

    const bool conConto = m_piano.haColonna(Campo::conto);
    // Column 8 is of use when the account differs by row; an account taken from the form is told
    // once in the label above.
    m_tabella->setColumnHidden(8, !conConto);
    // Row r of the table is entry r of m_piano.bollettini, and scelti() relies on it to pair ticks
    // with slips: the table must not be sorted.
    m_tabella->setRowCount(int(m_piano.bollettini.size()));
    for (int r = 0; r < int(m_piano.bollettini.size()); ++r) {
        const BollettinoDaRiga& b = m_piano.bollettini[std::size_t(r)];
        const Versamento& v = b.versamento;
        // Each fill makes new items, all ticked, so rows unticked by hand come back after a new
        // plan. The number shown is the line in the sheet, not the position in this table.
        auto* scelto = new QTableWidgetItem(QString::number(b.linea));
        scelto->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        scelto->setCheckState(Qt::Checked);
        scelto->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_tabella->setItem(r, 0, scelto);
        cella(m_tabella, r, 1, nominativo(v));
        cella(m_tabella, r, 2, v[Campo::indirizzo]);
        cella(m_tabella, r, 3, v[Campo::cap]);
        cella(m_tabella, r, 4, v[Campo::localita]);
        cella(m_tabella, r, 5, importoStampato(v), true);
        cella(m_tabella, r, 6, v[Campo::importoLettere]);
        QString causale = senzaSpazi(v[Campo::causale1]);
        // The second line is added only if senzaSpazi() leaves something of it, so a blank one
        // doesn't end the text with a bare slash: "Quota" and "Corso" give "Quota / Corso",
        // "Quota" and blanks give "Quota".
        if (!senzaSpazi(v[Campo::causale2]).isEmpty())
            causale += QStringLiteral(" / ") + senzaSpazi(v[Campo::causale2]);
        cella(m_tabella, r, 7, causale);
        cella(m_tabella, r, 8, v[Campo::conto]);
    }
    m_tabella->resizeColumnsToContents();

    // Every column of the sheet, with what it is taken for. The table deletes the old boxes
    // later: until then they are nobody's.
    for (QComboBox* vecchia : m_colonne->findChildren<QComboBox*>()) {
        // A box waiting to be deleted must not reach cambiaColonna() any more, and it gives up its
        // name because the new box of the same row takes it: a search for "uso1" has to find the
        // new one.
        vecchia->disconnect(this);
        vecchia->setObjectName(QString());
    }
    m_colonne->setRowCount(int(m_piano.intestazioni.size()));
    for (int r = 0; r < int(m_piano.intestazioni.size()); ++r) {
        // Columns are counted from 1 for the user: an empty header at r = 2 is shown as "(colonna
        // 3, senza nome)".
        const QString nome = m_piano.intestazioni[r].isEmpty()
                                 ? QStringLiteral("(colonna %1, senza nome)").arg(r + 1)
                                 : m_piano.intestazioni[r];
        cella(m_colonne, r, 0, nome);
        auto* uso = new QComboBox(m_colonne);
        uso->setObjectName(QStringLiteral("uso%1").arg(r + 1));
        uso->setAccessibleName(QStringLiteral("Uso della colonna %1").arg(nome));
        // This takes entry 0, so the field at position k of campiFoglio() is entry k + 1. The
        // fields also carry their value as item data, which cambiaColonna() reads back.
        uso->addItem(NON_USATA);
        for (Campo c : campiFoglio())
            uso->addItem(nomeCampoFoglio(c), int(c));
        // value() gives an empty choice if the plan has fewer entries than the header. A field
        // that campiFoglio() doesn't list has index -1, and adding 1 turns that into entry 0,
        // unused.
        const std::optional<Campo> c = m_piano.colonne.value(r);
        uso->setCurrentIndex(c ? int(campiFoglio().indexOf(*c)) + 1 : 0);
        // Connected after the current entry is set, so filling the box doesn't count as a choice
        // of the user.
        connect(uso, &QComboBox::currentIndexChanged, this, &FinestraFoglio::cambiaColonna);
        m_colonne->setCellWidget(r, 1, uso);
    }
    m_colonne->resizeColumnsToContents();
    m_colonne->horizontalHeader()->setStretchLastSection(true);

    // Row r here is entry r of m_piano.rifiutate: copiaRifiutate() uses the selected row numbers
    // as indexes into that list.
    m_rifiutate->setRowCount(int(m_piano.rifiutate.size()));
    for (int r = 0; r < int(m_piano.rifiutate.size()); ++r) {
        cella(m_rifiutate, r, 0, QString::number(m_piano.rifiutate[r].linea), true);
        cella(m_rifiutate, r, 1, m_piano.rifiutate[r].motivo);
    }
    m_rifiutate->resizeColumnToContents(0);
    m_rifiutate->horizontalHeader()->setStretchLastSection(true);
    m_schede->setTabText(
        2, m_piano.rifiutate.isEmpty()
               ? QStringLiteral("&Righe rifiutate: nessuna")
               : QStringLiteral("&Righe rifiutate (%1)").arg(m_piano.rifiutate.size()));
    // Lowered before the summary, which is worked out once here instead of at each tick set above.
    m_riempiendo = false;
    aggiornaRiepilogo();
}

// The one source of slips for the preview, the outputs and the summary: copies of the ticked rows,
// in the order of the plan. Column 0 must have an item in each row, so this can be called only
// after mostraPiano() has filled the table. A blocked plan gives an empty list, which stops the
// outputs.
std::vector<Versamento> FinestraFoglio::scelti() const {
    std::vector<Versamento> v;
    if (!m_piano.bloccante.isEmpty())
        return v;
    for (int r = 0; r < int(m_piano.bollettini.size()); ++r)
        if (m_tabella->item(r, 0)->checkState() == Qt::Checked)
            v.push_back(m_piano.bollettini[std::size_t(r)].versamento);
    return v;
}

// Works out the summary again from the ticks, so what it counts and adds up is exactly what would
// be printed now.
void FinestraFoglio::aggiornaRiepilogo() {
    const std::vector<Versamento> pagine = scelti();
    // The sum is kept in whole cents, so nothing is rounded: 12,50 and 7,30 add up as 1250 + 730 =
    // 1980.
    qint64 totale = 0;
    for (const Versamento& v : pagine)
        totale += centesimiDi(v);
    QStringList frasi;
    QString inizio = QStringLiteral("%1").arg(QFileInfo(m_nomeFile).fileName());
    if (!m_piano.foglio.isEmpty())
        inizio += QStringLiteral(", foglio «%1»").arg(m_piano.foglio);
    frasi << QStringLiteral("%1: %2, totale %3.")
                 .arg(inizio, bollettini(qsizetype(pagine.size())), euro(totale));
    // With 8 slips in the plan and 6 ticked, 2 were taken out by hand. In a blocked plan scelti()
    // is empty whatever the ticks say, and the difference would blame the user, hence the test on
    // bloccante.
    const qsizetype tolti = qsizetype(m_piano.bollettini.size()) - qsizetype(pagine.size());
    if (m_piano.bloccante.isEmpty() && tolti > 0)
        frasi << righe(tolti, QStringLiteral("1 riga tolta a mano."),
                       QStringLiteral("%1 righe tolte a mano."));
    frasi << QStringLiteral("Righe rifiutate: %1.").arg(m_piano.rifiutate.size());
    if (!m_piano.totali.isEmpty()) {
        QStringList linee;
        for (int l : m_piano.totali)
            linee << QString::number(l);
        frasi << (m_piano.totali.size() == 1
                      ? QStringLiteral("Riga %1 dei totali non stampata.").arg(linee.front())
                      : QStringLiteral("Righe %1 dei totali non stampate.")
                            .arg(linee.join(QStringLiteral(", "))));
    }
    if (m_piano.nascoste > 0)
        frasi << righe(m_piano.nascoste, QStringLiteral("1 riga nascosta non stampata."),
                       QStringLiteral("%1 righe nascoste non stampate."));
    if (m_piano.fuoriFiltro > 0)
        frasi << righe(m_piano.fuoriFiltro,
                       QStringLiteral("1 riga sotto l'intervallo del filtro non stampata."),
                       QStringLiteral("%1 righe sotto l'intervallo del filtro non stampate."));
    if (const QString s = righeSaltate(m_piano.lineaIntestazione); !s.isEmpty())
        frasi << s;
    impostaRiepilogo(frasi.join(u' '));
    // The constant view keeps the loop from detaching the list, that is from copying it if it is
    // shared.
    for (QPushButton* b : std::as_const(m_comandi))
        b->setEnabled(!pagine.empty());
}

// Also used by the outputs to put their result in place of the summary; it stays there until a
// tick or a new plan brings the summary back.
void FinestraFoglio::impostaRiepilogo(const QString& testo) {
    m_riepilogo->setText(testo);
    // A screen reader reads the summary by its name: the name is the text itself.
    m_riepilogo->setAccessibleName(testo);
}

// Slot of all the boxes in the columns table. It reads the complete set of choices, settles
// duplicates, saves them and asks for a new plan; sender() tells which box was changed.
void FinestraFoglio::cambiaColonna() {
    if (m_riempiendo)
        return;
    SceltaFoglio s{m_piano.foglio, {}};
    QStringList ricordate;
    auto* cambiata = qobject_cast<QComboBox*>(sender());
    for (int r = 0; r < m_colonne->rowCount(); ++r) {
        auto* uso = qobject_cast<QComboBox*>(m_colonne->cellWidget(r, 1));
        std::optional<Campo> c;
        // Entry 0 has no data, and its missing value would convert to 0, which could pass for a
        // field: the index is tested first.
        if (uso && uso->currentIndex() > 0)
            c = static_cast<Campo>(uso->currentData().toInt());
        s.colonne << c;
    }
    // A field is taken from one column: the one just chosen; the other becomes unused.
    const int scelta = cambiata ? m_colonne->indexAt(cambiata->pos()).row() : -1;
    // If column 1 had the amount and the user now gives the amount to column 3, scelta is 2 and
    // entry 0 is cleared. Choosing "non usata" takes nothing from the others, and without a known
    // row nothing is cleared.
    if (scelta >= 0 && s.colonne[scelta])
        for (int r = 0; r < s.colonne.size(); ++r)
            if (r != scelta && s.colonne[r] == s.colonne[scelta])
                s.colonne[r].reset();
    // One name for each column, unused ones included: the constructor needs the list as long as
    // the header to match it by position.
    for (const std::optional<Campo>& c : std::as_const(s.colonne))
        ricordate << (c ? nomeCampoFoglio(*c) : NON_USATA);
    // Saved under the header now shown, before the new plan is made, so the choice is remembered
    // even if that plan fails.
    impostazioni().setValue(chiaveColonne(m_piano.intestazioni), ricordate);
    // Made again once the combo box that changed has finished: the new plan replaces it.
    QMetaObject::invokeMethod(
        this,
        [this, s] {
            // The slot has returned by the time this runs, so s is held as a copy. With the window
            // as context object the call is dropped if the window is destroyed first.
            ripianifica(s);
            m_schede->setCurrentIndex(1);
        },
        Qt::QueuedConnection);
}

void FinestraFoglio::copiaRifiutate() {
    // The rows selected, or all of them: line and reason, tab between, as a sheet pastes them.
    QList<int> quali;
    for (const QModelIndex& i : m_rifiutate->selectionModel()->selectedRows())
        quali << i.row();
    if (quali.isEmpty())
        for (int r = 0; r < int(m_piano.rifiutate.size()); ++r)
            quali << r;
    // The selection model gives the rows in the order of selection: choosing the fifth and then
    // the second would otherwise copy them in that order instead of the table's.
    std::sort(quali.begin(), quali.end());
    QString testo = QStringLiteral("Riga\tMotivo\n");
    for (int r : std::as_const(quali))
        testo += QStringLiteral("%1\t%2\n")
                     .arg(m_piano.rifiutate[r].linea)
                     .arg(m_piano.rifiutate[r].motivo);
    QGuiApplication::clipboard()->setText(testo);
}

Ricevute FinestraFoglio::ricevute() const {
    return m_dueRicevute->isChecked() ? Ricevute::due : Ricevute::una;
}

// Takes the first slips that are ticked, not the first of the sheet: with 25 ticked the preview
// gets 10, with 4 it gets 4.
void FinestraFoglio::anteprima() {
    std::vector<Versamento> prime = scelti();
    if (prime.size() > std::size_t(PAGINE_ANTEPRIMA))
        prime.resize(std::size_t(PAGINE_ANTEPRIMA));
    if (prime.empty())
        return;
    // The last callback is stampa(), which asks scelti() again: printing from the preview sends
    // all the ticked slips, not just the pages shown.
    AmbienteStampa a{m_scelta.stampante(), m_dialoghi, this, [this] { return m_scelta.imposta(); },
                     [this] { stampa(); }};
    mostraAnteprima(a, impaginazione(ricevute()), prime);
}

void FinestraFoglio::stampa() {
    const Impaginazione& imp = impaginazione(ricevute());
    const std::vector<Versamento> pagine = scelti();
    if (pagine.empty())
        return;
    // The order counts: the printer is set up first, and only if that succeeds is it checked
    // against the chosen layout. If either step says no, nothing has been started yet.
    if (!m_scelta.impostaPerStampare(NESSUNO_STAMPATO) || !m_scelta.pronta(imp, NESSUNO_STAMPATO))
        return;
    // Named after the sheet without its last extension: "soci.elenco.ods" gives "soci.elenco".
    StampanteQt pagina(m_scelta.stampante(), QFileInfo(m_nomeFile).completeBaseName());
    // The function returns the result of the job, so the locals captured by reference are still
    // alive while it runs. The progress object handed to the job is passed on to the page loop.
    const EsitoStampa esito = conAvanzamento(
        this, QStringLiteral("avanzamentoFoglio"), QStringLiteral("Stampa dei bollettini"),
        int(pagine.size()), [&](const Avanzamento& avanzamento) {
            return stampaPerVersamenti(pagina, imp, pagine, impostazioniStampa::modulo(imp),
                                       avanzamento);
        });
    avvisaErrore(m_dialoghi, esito, QStringLiteral("Nessun bollettino è stato stampato."));
    // Only a completed run replaces the summary; after an error or a stop it goes on describing
    // the ticked slips.
    if (esito.tipo == EsitoStampa::stampato) {
        const QString quanti = m_scelta.inviati(int(pagine.size()));
        impostaRiepilogo(quanti);
        m_scelta.stampato(quanti);
    }
}

// Same path as stampa(), but a file name given to StampanteQt sends the pages there, and the
// set-up and check of the printer are left out.
void FinestraFoglio::salvaPdf() {
    const Impaginazione& imp = impaginazione(ricevute());
    const std::vector<Versamento> pagine = scelti();
    if (pagine.empty())
        return;
    const QFileInfo foglio(m_nomeFile);
    // Proposes the folder and name of the sheet: "soci.ods" suggests "soci.pdf" beside it. An
    // empty answer means the user gave up.
    const QString file = m_dialoghi.nomeFileSalva(
        QStringLiteral("Salva i bollettini in un PDF"), QStringLiteral("Documenti PDF (*.pdf)"),
        foglio.dir().filePath(foglio.completeBaseName() + QStringLiteral(".pdf")),
        QStringLiteral("pdf"));
    if (file.isEmpty())
        return;
    // Written aside and put in place whole at the end (StampanteQt): a stop leaves nothing.
    StampanteQt pagina(m_scelta.stampante(), QFileInfo(file).completeBaseName(), file);
    const EsitoStampa esito = conAvanzamento(
        this, QStringLiteral("avanzamentoFoglio"), QStringLiteral("Salvataggio in PDF"),
        int(pagine.size()), [&](const Avanzamento& avanzamento) {
            return stampaPerVersamenti(pagina, imp, pagine, impostazioniStampa::modulo(imp),
                                       avanzamento);
        });
    avvisaErrore(m_dialoghi, esito, QStringLiteral("Il file PDF non è stato scritto."));
    if (esito.tipo == EsitoStampa::stampato)
        impostaRiepilogo(
            QStringLiteral("%1 salvati nel file \"%2\".")
                .arg(bollettini(qsizetype(pagine.size())), QDir::toNativeSeparators(file)));
}

// Asks about files already there before any work starts, because scriviPdfPerRiga() itself doesn't
// ask. Both take their names from nomiPdf() with the same slips, so the question concerns the
// files that will be written.
void FinestraFoglio::pdfPerRiga() {
    const Impaginazione& imp = impaginazione(ricevute());
    const std::vector<Versamento> pagine = scelti();
    if (pagine.empty())
        return;
    const QString cartella = m_dialoghi.nomeCartella(
        QStringLiteral("Scelta della cartella dei PDF"), QFileInfo(m_nomeFile).absolutePath());
    if (cartella.isEmpty())
        return;
    const QDir dir(cartella);
    QStringList esistenti;
    for (const QString& nome : nomiPdf(pagine))
        if (QFileInfo::exists(dir.filePath(nome)))
            esistenti << nome;
    if (!esistenti.isEmpty()) {
        // With 8 files already there the question gives the number 8 but lists five names and an
        // ellipsis, so the message stays short.
        QStringList elenco = esistenti.mid(0, 5);
        if (esistenti.size() > 5)
            elenco << QStringLiteral("…");
        const QString domanda =
            esistenti.size() == 1
                ? QStringLiteral("Nella cartella c'è già il file \"%1\". Sostituirlo?")
                      .arg(esistenti.front())
                : QStringLiteral("Nella cartella ci sono già %1 dei file da scrivere (%2). "
                                 "Sostituirli?")
                      .arg(esistenti.size())
                      .arg(elenco.join(QStringLiteral(", ")));
        // The answer offered by default is no, so a hasty Enter replaces nothing.
        if (!m_dialoghi.domanda(domanda, QStringLiteral("Un PDF per ogni riga"),
                                Dialoghi::Predefinita::no))
            return;
    }
    QStringList scritti;
    const EsitoStampa esito = conAvanzamento(
        this, QStringLiteral("avanzamentoFoglio"), QStringLiteral("Un PDF per ogni riga"),
        int(pagine.size()), [&](const Avanzamento& avanzamento) {
            return scriviPdfPerRiga(m_scelta.stampante(), imp, pagine, cartella, avanzamento,
                                    scritti);
        });
    avvisaErrore(m_dialoghi, esito, QStringLiteral("Nessun file PDF è stato scritto."));
    if (esito.tipo == EsitoStampa::stampato)
        impostaRiepilogo(QStringLiteral("%1 scritti nella cartella \"%2\".")
                             .arg(scritti.size() == 1
                                      ? QStringLiteral("1 file PDF")
                                      : QStringLiteral("%1 file PDF").arg(scritti.size()),
                                  QDir::toNativeSeparators(cartella)));
}

// Prints one PDF for the batch, has qpdf cut it into pages, and renames each page to the name of
// its slip. On success scritti holds the full paths in the order of the slips; on an error or a
// stop it comes back empty. The parameter avanzamento may be an empty function, and a false answer
// from it means stop.
EsitoStampa scriviPdfPerRiga(QPrinter& stampante, const Impaginazione& imp,
                             const std::vector<Versamento>& pagine, const QString& cartella,
                             const std::function<bool(int, int)>& avanzamento,
                             QStringList& scritti) {
    scritti.clear();
    // Said before the batch is written, which for a long sheet takes a while.
    const QString programma = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (programma.isEmpty())
        return {EsitoStampa::errore,
                QStringLiteral("Per scrivere un PDF per ogni riga serve il programma qpdf, che non "
                               "è installato (pacchetto \"qpdf\").")};
    const QDir dir(cartella);
    // Everything is made in a hidden folder inside the chosen one, so that each file is put in
    // place with a rename on the same disk; whatever is left in it goes with it. The note in
    // the data folder lets the next start tidy up after a kill.
    NotaLavoro nota;
    QString percorsoLavoro;
    if (Esito e = nota.creaCartella(cartella, percorsoLavoro); !e)
        return {EsitoStampa::errore, e.motivo};
    // Set only once the folder has been created: with an empty path QDir stands for the current
    // folder. Objects go in reverse order of declaration, so the process below is ended first,
    // then the folder is removed, and only then does nota go.
    const auto togliLavoro =
        qScopeGuard([&percorsoLavoro] { QDir(percorsoLavoro).removeRecursively(); });
    const QDir lavoro(percorsoLavoro);
    // The batch is written as one PDF, as "Salva in un PDF…" does, and then cut into pages by
    // qpdf: each page keeps the slip picture as the stream already compressed, where a PDF
    // written anew for each slip would compress the whole picture again every time.
    const QString lotto = QStringLiteral("bollettini.pdf");
    {
        // The inner block ends the life of this object before qpdf opens the file it wrote. An
        // error or a stop here is returned as it is, and the guard removes the folder.
        StampanteQt pagina(stampante, QStringLiteral("Bollettino"), lavoro.filePath(lotto));
        const EsitoStampa e =
            stampaPerVersamenti(pagina, imp, pagine, impostazioniStampa::modulo(imp), avanzamento);
        if (e.tipo != EsitoStampa::stampato)
            return e;
    }
    QProcess qpdf;
    qpdf.setWorkingDirectory(lavoro.path()); // qpdf sees only our own names, never the folder's
    // qpdf ends with the program: killed, the program would leave it filling the hidden folder.
    const pid_t programmaPadre = ::getpid();
    // Runs in the child between fork and exec, where little more than plain system calls is
    // allowed; that is why the parent's pid is taken beforehand and the exit is _exit(). If the
    // parent died before prctl(), the signal would never come, and the changed parent pid reveals
    // it.
    qpdf.setChildProcessModifier([programmaPadre] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != programmaPadre) // the program died before the line above
            ::_exit(1);
    });
    // Without a number this option makes one file per page, and each slip must be one page for the
    // names to match. Twelve slips give pagina-01.pdf to pagina-12.pdf. The names are relative to
    // the working folder set above.
    qpdf.start(programma,
               {QStringLiteral("--split-pages"), lotto, QStringLiteral("pagina-%d.pdf")});
    if (!qpdf.waitForStarted())
        return {EsitoStampa::errore,
                QStringLiteral("Non è stato possibile avviare il programma qpdf: %1")
                    .arg(qpdf.errorString())};
    const int totale = int(pagine.size());
    // A long batch takes qpdf a while: the window is kept alive meanwhile and Annulla stops it.
    while (!qpdf.waitForFinished(100)) {
        // waitForFinished() returns false when the 100 ms run out, but also when the process is
        // already over; without this test the second case would loop for ever.
        if (qpdf.state() == QProcess::NotRunning)
            break; // how it ended is judged below
        // The count is already full at this point: the call only lets the window handle its events
        // and report a stop.
        if (avanzamento && !avanzamento(totale, totale)) {
            qpdf.kill();
            // Waits for the killed process to be really gone, so that it creates nothing more
            // while the guard empties the folder.
            qpdf.waitForFinished(-1);
            return {EsitoStampa::annullato, {}};
        }
    }
    // qpdf pads the page numbers with zeros: the names sort in the order of the pages.
    const QStringList parti =
        QDir(lavoro.path()).entryList({QStringLiteral("pagina-*.pdf")}, QDir::Files, QDir::Name);
    // Any exit code but 0 counts as failure. The number of parts is checked as well because the
    // loops below pair part i with name i: with 11 files for 12 slips the last index would run
    // past the end of the list.
    if (qpdf.exitStatus() != QProcess::NormalExit || qpdf.exitCode() != 0 ||
        parti.size() != totale) {
        const QString detto = QString::fromLocal8Bit(qpdf.readAllStandardError()).trimmed();
        return {EsitoStampa::errore,
                QStringLiteral("Il programma qpdf non è riuscito a dividere i bollettini in un "
                               "file per ogni riga.") +
                    (detto.isEmpty() ? QString() : u'\n' + detto)};
    }
    // The last point at which the user can stop: from here on the files go to the chosen folder
    // without asking again.
    if (avanzamento && !avanzamento(totale, totale))
        return {EsitoStampa::annullato, {}};
    const QStringList nomi = nomiPdf(pagine);
    QList<QPair<QString, QString>> daA;
    for (int i = 0; i < totale; ++i)
        daA.append({parti[i], dir.filePath(nomi[i])});
    // The complete list of moves is handed to the note before the first rename, so a program
    // killed half way has already recorded what it was about to move.
    if (Esito e = nota.spostamenti(daA); !e)
        return {EsitoStampa::errore, e.motivo};
    for (int i = 0; i < totale; ++i) {
        const QString file = dir.filePath(nomi[i]);
        // If the third rename fails, scritti holds two paths: both files are deleted and the list
        // is emptied, so the caller doesn't count them. The parts not yet moved go with the hidden
        // folder.
        if (Esito e = rinomina(lavoro.filePath(parti[i]), file); !e) {
            // What this batch already put in place goes too.
            togli(scritti);
            scritti.clear();
            return {EsitoStampa::errore, e.motivo};
        }
        // Added only after its rename has succeeded, so the undo above touches nothing but files
        // this batch has put in place.
        scritti << file;
    }
    return {};
}
