#include "print/dafoglio_ui.h"

#include "archives/elencocsv.h"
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

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The preview shows the first pages: enough to see that each slip has its own values.
constexpr int PAGINE_ANTEPRIMA = 10;

const QString NESSUNO_STAMPATO = QStringLiteral("nessun bollettino è stato stampato.");

const Impaginazione& impaginazione(Ricevute r) {
    return r == Ricevute::una ? impaginazioneUnaRicevuta() : impaginazioneDueRicevute();
}

QString bollettini(qsizetype n) {
    return n == 1 ? QStringLiteral("1 bollettino") : QStringLiteral("%1 bollettini").arg(n);
}

QTableWidget* nuovaTabella(QWidget* genitore, const char* nome, const QStringList& intestazioni,
                           const QString& accessibile) {
    auto* t = new QTableWidget(0, int(intestazioni.size()), genitore);
    t->setObjectName(QString::fromLatin1(nome));
    t->setAccessibleName(accessibile);
    t->setHorizontalHeaderLabels(intestazioni);
    t->verticalHeader()->hide();
    // One line of text a row: the slips of a long sheet fit more to the screen.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setTabKeyNavigation(false); // Tab leaves the table for the next control
    t->setWordWrap(false);
    return t;
}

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

void togli(const QStringList& file) {
    for (const QString& f : file)
        (void)elimina(f);
}

} // namespace

void bollettiniDaFoglio(FrmINF& inf, Dialoghi& dialoghi, SceltaStampante& scelta) {
    const QString percorso =
        dialoghi.nomeFileApri(QStringLiteral("Scelta del foglio di calcolo"), FILTRO_FOGLI);
    if (percorso.isEmpty())
        return;
    const QString nonPreparati = QStringLiteral("Nessun bollettino è stato preparato.");
    QByteArray contenuto;
    if (Esito e = leggiFileElenco(percorso, contenuto); !e) {
        dialoghi.avviso(e.motivo + u'\n' + nonPreparati);
        return;
    }
    PianoFoglio piano;
    if (Esito e = preparaFoglio(contenuto, percorso, inf.versamento(), piano); !e) {
        dialoghi.avviso(e.motivo + u'\n' + nonPreparati);
        return;
    }
    FinestraFoglio finestra(std::move(piano), percorso, dialoghi, scelta, inf.window());
    finestra.exec();
}

FinestraFoglio::FinestraFoglio(PianoFoglio piano, const QString& nomeFile, Dialoghi& dialoghi,
                               SceltaStampante& scelta, QWidget* genitore)
    : QDialog(genitore), m_piano(std::move(piano)), m_nomeFile(nomeFile), m_dialoghi(dialoghi),
      m_scelta(scelta) {
    setObjectName(QStringLiteral("FinestraFoglio"));
    setWindowTitle(QStringLiteral("Bollettini da %1").arg(QFileInfo(nomeFile).fileName()));
    auto* colonna = new QVBoxLayout(this);

    const qsizetype n = m_piano.bollettini.size();
    riepilogo = new QLabel(this);
    riepilogo->setObjectName(QStringLiteral("riepilogo"));
    riepilogo->setTextFormat(Qt::PlainText);
    riepilogo->setText(QStringLiteral("%1, totale %2. Righe rifiutate: %3.")
                           .arg(bollettini(n), euro(m_piano.centesimi))
                           .arg(m_piano.rifiutate.size()));
    riepilogo->setAccessibleName(QStringLiteral("Riepilogo"));
    QFont grassetto = riepilogo->font();
    grassetto.setBold(true);
    riepilogo->setFont(grassetto);
    colonna->addWidget(riepilogo);

    auto* titolo = new QLabel(QStringLiteral("&Bollettini come saranno stampati:"), this);
    colonna->addWidget(titolo);
    tabella = nuovaTabella(this, "bollettini",
                           {QStringLiteral("Riga"), QStringLiteral("Chi esegue"),
                            QStringLiteral("Importo"), QStringLiteral("Importo in lettere"),
                            QStringLiteral("Causale")},
                           QStringLiteral("Bollettini come saranno stampati"));
    titolo->setBuddy(tabella);
    tabella->setRowCount(int(n));
    for (int r = 0; r < int(n); ++r) {
        const BollettinoDaRiga& b = m_piano.bollettini[std::size_t(r)];
        const Versamento& v = b.versamento;
        cella(tabella, r, 0, QString::number(b.linea), true);
        cella(tabella, r, 1, nominativo(v));
        cella(tabella, r, 2, importoStampato(v), true);
        cella(tabella, r, 3, v[Campo::importoLettere]);
        QString causale = senzaSpazi(v[Campo::causale1]);
        if (!senzaSpazi(v[Campo::causale2]).isEmpty())
            causale += QStringLiteral(" / ") + senzaSpazi(v[Campo::causale2]);
        cella(tabella, r, 4, causale);
    }
    tabella->resizeColumnsToContents();
    tabella->horizontalHeader()->setStretchLastSection(true);
    colonna->addWidget(tabella, 3);

    auto* titoloRifiutate =
        new QLabel(m_piano.rifiutate.isEmpty()
                       ? QStringLiteral("&Righe rifiutate: nessuna.")
                       : QStringLiteral("&Righe rifiutate (%1), che non saranno stampate:")
                             .arg(m_piano.rifiutate.size()),
                   this);
    colonna->addWidget(titoloRifiutate);
    rifiutate = nuovaTabella(this, "rifiutate", {QStringLiteral("Riga"), QStringLiteral("Motivo")},
                             QStringLiteral("Righe rifiutate"));
    titoloRifiutate->setBuddy(rifiutate);
    rifiutate->setRowCount(int(m_piano.rifiutate.size()));
    for (int r = 0; r < int(m_piano.rifiutate.size()); ++r) {
        cella(rifiutate, r, 0, QString::number(m_piano.rifiutate[r].linea), true);
        cella(rifiutate, r, 1, m_piano.rifiutate[r].motivo);
    }
    rifiutate->resizeColumnToContents(0);
    rifiutate->horizontalHeader()->setStretchLastSection(true);
    colonna->addWidget(rifiutate, 1);

    auto* riga = new QHBoxLayout;
    auto* modulo = new QGroupBox(QStringLiteral("Modulo"), this);
    auto* scelte = new QHBoxLayout(modulo);
    unaRicevuta = new QRadioButton(QStringLiteral("ad &una ricevuta"), modulo);
    unaRicevuta->setObjectName(QStringLiteral("unaRicevuta"));
    unaRicevuta->setAccessibleName(QStringLiteral("Bollettino ad una ricevuta"));
    unaRicevuta->setChecked(true);
    dueRicevute = new QRadioButton(QStringLiteral("a &due ricevute"), modulo);
    dueRicevute->setObjectName(QStringLiteral("dueRicevute"));
    dueRicevute->setAccessibleName(QStringLiteral("Bollettino a due ricevute"));
    scelte->addWidget(unaRicevuta);
    scelte->addWidget(dueRicevute);
    riga->addWidget(modulo);
    riga->addStretch(1);
    colonna->addLayout(riga);

    auto* bottoni = new QHBoxLayout;
    const auto bottone = [this, bottoni](const char* nome, const QString& testo,
                                         const QString& descrizione) {
        auto* b = new QPushButton(testo, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAccessibleName(QString(testo).remove(u'&'));
        b->setAccessibleDescription(descrizione);
        b->setAutoDefault(false);
        b->setEnabled(!m_piano.bollettini.empty());
        bottoni->addWidget(b);
        return b;
    };
    bottoneAnteprima = bottone("bottoneAnteprima", QStringLiteral("&Anteprima"),
                               QStringLiteral("Mostra le prime pagine come saranno stampate"));
    bottoneStampa = bottone("bottoneStampa", QStringLiteral("&Stampa"),
                            QStringLiteral("Stampa tutti i bollettini con un solo lavoro"));
    bottonePdf = bottone("bottonePdf", QStringLiteral("Salva in un &PDF…"),
                         QStringLiteral("Scrive tutti i bollettini in un solo file PDF"));
    bottonePdfPerRiga =
        bottone("bottonePdfPerRiga", QStringLiteral("Un PDF per &ogni riga…"),
                QStringLiteral("Scrive un file PDF per ogni bollettino, col nome di chi esegue"));
    bottoni->addStretch(1);
    bottoneChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    bottoneChiudi->setObjectName(QStringLiteral("bottoneChiudi"));
    bottoneChiudi->setAccessibleName(QStringLiteral("Chiudi"));
    bottoneChiudi->setAutoDefault(false);
    bottoni->addWidget(bottoneChiudi);
    colonna->addLayout(bottoni);

    connect(bottoneAnteprima, &QPushButton::clicked, this, &FinestraFoglio::anteprima);
    connect(bottoneStampa, &QPushButton::clicked, this, &FinestraFoglio::stampa);
    connect(bottonePdf, &QPushButton::clicked, this, &FinestraFoglio::salvaPdf);
    connect(bottonePdfPerRiga, &QPushButton::clicked, this, &FinestraFoglio::pdfPerRiga);
    connect(bottoneChiudi, &QPushButton::clicked, this, &QDialog::reject);
    // Fits a screen of 1024 x 600 with a panel and a title bar.
    resize(980, 520);
}

Ricevute FinestraFoglio::ricevute() const {
    return dueRicevute->isChecked() ? Ricevute::due : Ricevute::una;
}

void FinestraFoglio::anteprima() {
    std::vector<Versamento> prime;
    for (const BollettinoDaRiga& b : m_piano.bollettini) {
        if (prime.size() >= std::size_t(PAGINE_ANTEPRIMA))
            break;
        prime.push_back(b.versamento);
    }
    if (prime.empty())
        return;
    AmbienteStampa a{m_scelta.stampante(), m_dialoghi, this, [this] { return m_scelta.imposta(); },
                     [this] { stampa(); }};
    mostraAnteprima(a, impaginazione(ricevute()), prime);
}

void FinestraFoglio::stampa() {
    const Impaginazione& imp = impaginazione(ricevute());
    const std::vector<Versamento> pagine = m_piano.versamenti();
    if (pagine.empty())
        return;
    if (!m_scelta.impostaPerStampare(NESSUNO_STAMPATO) || !m_scelta.pronta(imp, NESSUNO_STAMPATO))
        return;
    StampanteQt pagina(m_scelta.stampante(), QFileInfo(m_nomeFile).completeBaseName());
    const EsitoStampa esito = conAvanzamento(
        this, QStringLiteral("avanzamentoFoglio"), QStringLiteral("Stampa dei bollettini"),
        int(pagine.size()), [&](const Avanzamento& avanzamento) {
            return stampaPerVersamenti(pagina, imp, pagine, impostazioniStampa::modulo(imp),
                                       avanzamento);
        });
    avvisaErrore(m_dialoghi, esito, QStringLiteral("Nessun bollettino è stato stampato."));
    if (esito.tipo == EsitoStampa::stampato) {
        const QString quanti = m_scelta.inviati(int(pagine.size()));
        riepilogo->setText(quanti);
        m_scelta.stampato(quanti);
    }
}

void FinestraFoglio::salvaPdf() {
    const Impaginazione& imp = impaginazione(ricevute());
    const std::vector<Versamento> pagine = m_piano.versamenti();
    if (pagine.empty())
        return;
    const QFileInfo foglio(m_nomeFile);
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
        riepilogo->setText(
            QStringLiteral("%1 salvati nel file \"%2\".")
                .arg(bollettini(qsizetype(pagine.size())), QDir::toNativeSeparators(file)));
}

void FinestraFoglio::pdfPerRiga() {
    const Impaginazione& imp = impaginazione(ricevute());
    const std::vector<Versamento> pagine = m_piano.versamenti();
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
        riepilogo->setText(QStringLiteral("%1 scritti nella cartella \"%2\".")
                               .arg(scritti.size() == 1
                                        ? QStringLiteral("1 file PDF")
                                        : QStringLiteral("%1 file PDF").arg(scritti.size()),
                                    QDir::toNativeSeparators(cartella)));
}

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
    const auto togliLavoro =
        qScopeGuard([&percorsoLavoro] { QDir(percorsoLavoro).removeRecursively(); });
    const QDir lavoro(percorsoLavoro);
    // The batch is written as one PDF, as "Salva in un PDF…" does, and then cut into pages by
    // qpdf: each page keeps the slip picture as the stream already compressed, where a PDF
    // written anew for each slip would compress the whole picture again every time.
    const QString lotto = QStringLiteral("bollettini.pdf");
    {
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
    qpdf.setChildProcessModifier([programmaPadre] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != programmaPadre) // the program died before the line above
            ::_exit(1);
    });
    qpdf.start(programma,
               {QStringLiteral("--split-pages"), lotto, QStringLiteral("pagina-%d.pdf")});
    if (!qpdf.waitForStarted())
        return {EsitoStampa::errore,
                QStringLiteral("Non è stato possibile avviare il programma qpdf: %1")
                    .arg(qpdf.errorString())};
    const int totale = int(pagine.size());
    // A long batch takes qpdf a while: the window is kept alive meanwhile and Annulla stops it.
    while (!qpdf.waitForFinished(100)) {
        if (qpdf.state() == QProcess::NotRunning)
            break; // how it ended is judged below
        if (avanzamento && !avanzamento(totale, totale)) {
            qpdf.kill();
            qpdf.waitForFinished(-1);
            return {EsitoStampa::annullato, {}};
        }
    }
    // qpdf pads the page numbers with zeros: the names sort in the order of the pages.
    const QStringList parti =
        QDir(lavoro.path()).entryList({QStringLiteral("pagina-*.pdf")}, QDir::Files, QDir::Name);
    if (qpdf.exitStatus() != QProcess::NormalExit || qpdf.exitCode() != 0 ||
        parti.size() != totale) {
        const QString detto = QString::fromLocal8Bit(qpdf.readAllStandardError()).trimmed();
        return {EsitoStampa::errore,
                QStringLiteral("Il programma qpdf non è riuscito a dividere i bollettini in un "
                               "file per ogni riga.") +
                    (detto.isEmpty() ? QString() : u'\n' + detto)};
    }
    if (avanzamento && !avanzamento(totale, totale))
        return {EsitoStampa::annullato, {}};
    const QStringList nomi = nomiPdf(pagine);
    QList<QPair<QString, QString>> daA;
    for (int i = 0; i < totale; ++i)
        daA.append({parti[i], dir.filePath(nomi[i])});
    if (Esito e = nota.spostamenti(daA); !e)
        return {EsitoStampa::errore, e.motivo};
    for (int i = 0; i < totale; ++i) {
        const QString file = dir.filePath(nomi[i]);
        if (Esito e = rinomina(lavoro.filePath(parti[i]), file); !e) {
            // What this batch already put in place goes too.
            togli(scritti);
            scritti.clear();
            return {EsitoStampa::errore, e.motivo};
        }
        scritti << file;
    }
    return {};
}
