// Start-up and the main window: the two stages and their failures, the municipality table,
// the wait window, the about box, "Esci", printer set-up and Qt's texts in Italian.

#include "app/copiaunica.h"
#include "app/frmmdi.h"
#include "app/frmpcc.h"
#include "app/guida.h"
#include "app/traduzioni.h"
#include "cartelladati.h"
#include "casacups.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "recordarchivi.h"
#include "slip/frminf.h"
#include "slipfiles/filebollettino_ui.h"
#include "storage/blocco.h"
#include "storage/codifica.h"
#include "storage/comuni.h"
#include "storage/contatori.h"
#include "storage/disco.h"
#include "storage/percorsi.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMultiHash>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QThread>
#include <QWindow>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
using recordarchivi::recordComune;

QList<QWidget*> finestreVisibili(const QString& nome) {
    QList<QWidget*> trovate;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nome && w->isVisible())
            trovate << w;
    return trovate;
}
} // namespace

class TstAvvio : public QObject {
    Q_OBJECT
    std::unique_ptr<CasaCups> m_casa;
    std::unique_ptr<CartellaDati> m_dir;
    DialoghiProva m_d;
    std::unique_ptr<FrmMDI> m_mdi;

    QString file(const QString& nome) const { return m_dir->path() + nome; }

    QByteArray lpoptions() const { return m_casa->lpoptions(); }

    // The open about box, or nullptr.
    FrmPcc* informazioni() const { return m_mdi->findChild<FrmPcc*>(QStringLiteral("frmpcc")); }

    bool avvia(const QString& file = {}) {
        m_mdi = std::make_unique<FrmMDI>(m_d, m_d.comandiStampa());
        return m_mdi->avvia(file);
    }

    // What a load leaves in a window: the twelve fields, the account-number box, the file.
    static QStringList statoBollettino(const FrmMDI& finestra) {
        const FrmINF* inf = frmINF(finestra);
        QStringList stato;
        for (int i = 0; i < NUM_CAMPI; ++i)
            stato << inf->campo(static_cast<Campo>(i));
        const auto* f = finestra.findChild<FileBollettino*>(QStringLiteral("fileBollettino"));
        return stato << controllo<QLineEdit>(*inf, "Text6")->text() << f->fileCorrente
                     << f->titoloFile;
    }

private slots:
    void initTestCase() {
        m_casa = std::make_unique<CasaCups>();
        QVERIFY(m_casa->valida());
    }

    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
        impostaPercorsoDati(QString()); // start-up must take the folder from the current directory
        m_d = DialoghiProva();
        nEsecutori = 3; // what a previous run left in memory must not leak into this one
        nIntestati = 4;
        nCausali = 5;
    }

    void cleanup() {
        m_mdi.reset();
        m_dir.reset();
    }

    void senzaListaNeImpost() {
        QVERIFY(avvia());
        QCOMPARE(m_d.testi(), QStringList{});
        QCOMPARE(percorsoDati(), m_dir->path());
        QCOMPARE(leggi(file(NOME_LISTA)), QByteArray());
        QCOMPARE(leggi(file(NOME_IMPOST)), QByteArray());
        QVERIFY(!QFile::exists(file(NOME_IMPOST2)));
        QCOMPARE(tabComuni.size(), std::size_t(NUM_COMUNI));
        for (const RecComune& r : tabComuni)
            QVERIFY(r.comune.trimmed().isEmpty() && r.provincia.trimmed().isEmpty() &&
                    r.cap.trimmed().isEmpty());
        QCOMPARE(nEsecutori, qint16(0));
        QCOMPARE(nIntestati, qint16(0));
        QCOMPARE(nCausali, qint16(0));

        // The main window shows with the slip form and the account number open; the wait
        // window has gone.
        QVERIFY(m_mdi->isVisible());
        QCOMPARE(m_mdi->windowTitle(), QStringLiteral("Tarvessi"));
        QVERIFY(!m_mdi->windowIcon().isNull());
        QVERIFY(frmINF(*m_mdi)->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(m_mdi.get()));
        QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>(*frmINF(*m_mdi), "Text6"));
        QCOMPARE(etcStato(*m_mdi)->text(), QStringLiteral("Indicare il numero di conto corrente."));
        QVERIFY(finestreVisibili(QStringLiteral("frmTemp")).isEmpty());
    }

    void listaLunga() {
        // 9000 records: only the first 8304 are read, at full width; the file is not written.
        QByteArray lista = recordComune(QStringLiteral("Bardonecchia"), QStringLiteral("TO"),
                                        QStringLiteral("10052"));
        for (int n = 2; n <= 9000; ++n)
            lista += recordComune(QStringLiteral("Comune %1").arg(n), QStringLiteral("XX"),
                                  QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')));
        scrivi(file(NOME_LISTA), lista);
        QVERIFY(avvia());
        QCOMPARE(m_d.testi(), QStringList{});
        QCOMPARE(tabComuni.size(), std::size_t(NUM_COMUNI));
        QCOMPARE(tabComuni[0].comune, QStringLiteral("Bardonecchia") + QString(18, u' '));
        QCOMPARE(tabComuni[NUM_COMUNI - 1].comune, QStringLiteral("Comune 8304").leftJustified(30));
        QCOMPARE(tabComuni[NUM_COMUNI - 1].cap, QStringLiteral("08304"));
        QCOMPARE(leggi(file(NOME_LISTA)), lista);
    }

    // "impost" cannot be read: the counters as they stand go to "impost2" (those read before
    // the failure, 0 for the others), the slip form opens all the same, and then a message
    // names "impost" and why, so that a user knows why nothing will be saved.
    void faseDueScriveImpost2_data() {
        QTest::addColumn<bool>("aMeta");
        QTest::addColumn<QByteArray>("impost2");
        QTest::newRow("impost è una cartella") << false << QByteArray(12, '\0');
        QTest::newRow("errore al secondo contatore")
            << true << QByteArray::fromHex("050000000000000000000000");
    }
    void faseDueScriveImpost2() {
        QFETCH(bool, aMeta);
        QFETCH(QByteArray, impost2);
        if (aMeta) {
            // Five payers, so that the counter read is one start-up keeps.
            QByteArray esecutori;
            for (const char* cognome : {"Bianchi", "Neri", "Rossi", "Verdi", "Gialli"})
                esecutori += recordarchivi::esec(QLatin1String(cognome));
            scrivi(file(NOME_ARCHESECUTORI), esecutori);
            scrivi(file(NOME_IMPOST), QByteArray::fromHex("050000000600000007000000"));
            // The reads of the municipality table come first; then the second counter fails.
            QVERIFY(caricaComuni().ok);
            const int lista = operazioniEseguite(OperazioneDisco::lettura);
            togliGuasti();
            iniettaGuasto(OperazioneDisco::lettura, lista + 2, EIO);
        } else {
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("impost")));
        }
        QVERIFY(avvia());
        const QString motivo =
            aMeta ? QStringLiteral("Impossibile leggere \"%1\": errore di lettura o scrittura sul "
                                   "disco")
                        .arg(file(NOME_IMPOST))
                  : QStringLiteral("\"%1\" non è un file di dati ma una cartella")
                        .arg(file(NOME_IMPOST));
        QCOMPARE(m_d.testi(), QStringList{FrmMDI::testoFileInutilizzabili.arg(motivo)});
        QCOMPARE(leggi(file(NOME_IMPOST2)), impost2);
        if (aMeta) {
            QCOMPARE(nEsecutori, qint16(5));
            QCOMPARE(nIntestati, qint16(0));
            QCOMPARE(nCausali, qint16(0));
            QCOMPARE(leggi(file(NOME_IMPOST)), QByteArray::fromHex("050000000600000007000000"));
            QCOMPARE(controllo<QListView>(*frmINF(*m_mdi), "lstElenco")->model()->rowCount(), 5);
        }
        QVERIFY(m_mdi->isVisible());
        QVERIFY(controllo<QLineEdit>(*frmINF(*m_mdi), "Text6")->isVisible());
    }

    void faseUnoRiprova() {
        // "lista" cannot be opened: the message, and after OK the opening is tried again. The
        // wait window is already on screen, drawn, while the message is up.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("lista")));
        m_d.risposte = {true};
        bool attesaVisibile = false;
        m_d.mentreAperto = [&](const DialoghiProva::Messaggio&) {
            const auto attese = finestreVisibili(QStringLiteral("frmTemp"));
            if (attese.size() == 1) {
                QWidget* attesa = attese.front();
                attesaVisibile =
                    attesa->windowTitle() == QStringLiteral("Attendere") &&
                    attesa->windowHandle()->isExposed() &&
                    attesa->findChild<QLabel*>()->text() ==
                        QStringLiteral("Un attimo di pazienza per il caricamento dei dati");
            }
            // The user puts the file back before pressing OK.
            QDir(m_dir->path()).rmdir(QStringLiteral("lista"));
            scrivi(file(NOME_LISTA), recordComune(QStringLiteral("Roma"), QStringLiteral("RM"),
                                                  QStringLiteral("00100")));
        };
        QVERIFY(avvia());
        QVERIFY(attesaVisibile);
        QCOMPARE(m_d.messaggi.size(), 1);
        QCOMPARE(m_d.messaggi[0].tipo, QStringLiteral("erroreAvvio"));
        QCOMPARE(m_d.messaggi[0].titolo, QStringLiteral("ATTENZIONE"));
        QCOMPARE(m_d.messaggi[0].testo,
                 QStringLiteral("E' stato riscontrato un errore. Manca un file importante. "
                                "Reinstallare il programma."));
        QCOMPARE(tabComuni[0].comune.trimmed(), QStringLiteral("Roma"));
        QVERIFY(m_mdi->isVisible());
        QVERIFY(finestreVisibili(QStringLiteral("frmTemp")).isEmpty());
    }

    void faseUnoUscita() {
        // The failure persists; at the second message the user chooses to end the program.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("lista")));
        m_d.risposte = {true, false};
        QVERIFY(!avvia());
        QCOMPARE(m_d.messaggi.size(), 2);
        QCOMPARE(m_d.messaggi[1].titolo, QStringLiteral("ATTENZIONE"));
        QCOMPARE(m_d.messaggi[1].testo, FrmMDI::testoErroreAvvio);
        QVERIFY(!m_mdi->isVisible());
        QVERIFY(finestreVisibili(QStringLiteral("frmTemp")).isEmpty());
    }

    // A second copy on the same data folder, where the copy holding the lock does not answer
    // on the socket (an older version), says so and ends before it shows or reads anything;
    // once the first has gone, the program starts normally.
    void secondaCopia() {
        auto prima = std::make_unique<BloccoCartellaDati>();
        QCOMPARE(prima->prendi(m_dir->path()), BloccoCartellaDati::Stato::preso);
        QVERIFY(!avvia());
        QVERIFY(!m_mdi->consegnato());
        QCOMPARE(m_d.messaggi.size(), 1);
        QCOMPARE(m_d.messaggi[0].tipo, QStringLiteral("avviso"));
        QCOMPARE(m_d.messaggi[0].titolo, QStringLiteral("ATTENZIONE"));
        QCOMPARE(m_d.messaggi[0].testo, FrmMDI::testoGiaAperto.arg(m_dir->path()));
        QVERIFY(!m_mdi->isVisible());
        QVERIFY(finestreVisibili(QStringLiteral("frmTemp")).isEmpty());
        QVERIFY(!QFile::exists(file(NOME_LISTA))); // nothing read, nothing created

        // With a file to hand over, the message names it: it was not loaded anywhere.
        m_d.messaggi.clear();
        QVERIFY(!avvia(QStringLiteral("/home/anna/quota.trv")));
        QCOMPARE(m_d.testi(), QStringList{FrmMDI::testoFileNonConsegnato.arg(
                                  m_dir->path(), QStringLiteral("/home/anna/quota.trv"))});

        prima.reset();
        m_d.messaggi.clear();
        QVERIFY(avvia());
        QVERIFY(m_d.messaggi.isEmpty());
        // And now this copy keeps the next one out.
        BloccoCartellaDati terza;
        QCOMPARE(terza.prendi(m_dir->path()), BloccoCartellaDati::Stato::giaInUso);
    }

    // A file on the command line loads after start-up exactly as "Carica bollettino" loads it
    // from its dialog, failures included: a file missing, cut short or not a slip changes
    // nothing and is said.
    void fileDallaRigaDiComando_data() {
        QTest::addColumn<QByteArray>("contenuto"); // "<assente>": no such file
        QTest::addColumn<QString>("conto");
        QTest::addColumn<QString>("localita");
        QTest::addColumn<QString>("motivo"); // empty: loaded without a word
        QTest::newRow("completo") << QByteArray(
                                         "\"12345678\"\r\n\"120,50\"\r\n\"centoventi/50\"\r\n"
                                         "\"Circolo\"\r\n\"\"\r\n\"Quota\"\r\n\"2027\"\r\n"
                                         "\"Rossi\"\r\n\"Anna\"\r\n\"Via Po 1\"\r\n"
                                         "\"10100\"\r\n\"  Torino \"\r\n")
                                  << QStringLiteral("12345678") << QStringLiteral("Torino")
                                  << QString();
        QTest::newRow("di un altro programma")
            << QByteArray("12345678,120,50\nA\nB\nC\nD\nE\nF\nG\n14100\nAsti\n")
            << QStringLiteral("12345678") << QStringLiteral("Asti") << QString();
        QTest::newRow("undici valori")
            << QByteArray("\"1\"\r\n").repeated(11) << QString() << QString()
            << QStringLiteral("il file finisce prima del valore 12 di 12");
        QTest::newRow("un .csv") << QByteArray("conto;importo;causale\n1234;12,50;quota\n")
                                 << QString() << QString()
                                 << QStringLiteral("il file finisce prima del valore 4 di 12");
        QTest::newRow("mancante") << QByteArray("<assente>") << QString() << QString()
                                  << QStringLiteral("il file non esiste.");
    }
    void fileDallaRigaDiComando() {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, conto);
        QFETCH(QString, localita);
        QFETCH(QString, motivo);
        const QString bollettino = m_dir->filePath(QStringLiteral("socio .trv"));
        if (contenuto != "<assente>")
            scrivi(bollettino, contenuto);

        QVERIFY(avvia(bollettino));
        if (motivo.isEmpty()) {
            QCOMPARE(m_d.testi(), QStringList{});
        } else {
            QCOMPARE(m_d.testi().size(), 1);
            QVERIFY2(m_d.testi()[0].startsWith(
                         QStringLiteral("Il bollettino non è stato caricato dal file \"%1\": %2")
                             .arg(bollettino, motivo)),
                     qPrintable(m_d.testi()[0]));
        }
        QCOMPARE(m_d.richiesteFile, 0);
        const QStringList dallaRiga = statoBollettino(*m_mdi);
        QCOMPARE(frmINF(*m_mdi)->campo(Campo::conto), conto);
        QCOMPARE(frmINF(*m_mdi)->campo(Campo::localita), localita);
        QCOMPARE(dallaRiga.mid(NUM_CAMPI + 1),
                 (QStringList{bollettino, QStringLiteral("socio .trv")}));
        QVERIFY(QTest::qWaitForWindowActive(m_mdi.get()));
        QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>(*frmINF(*m_mdi), "Text6"));

        // The same file through the menu's dialog, in a new run.
        m_mdi.reset();
        QVERIFY(avvia());
        m_d.fileDaAprire = {bollettino};
        azioneMenu(*m_mdi, "mnufcarica")->trigger();
        QCOMPARE(statoBollettino(*m_mdi), dallaRiga);
    }

    // The copies' two ends alone: one listens on a data folder, a later start hands it a path
    // (or none) and learns that it was taken; with nobody listening it learns that at once.
    void consegnaTraDueCopie() {
        const QString cartella = m_dir->path();
        QVERIFY(!consegnaAllaCopiaAperta(cartella, QStringLiteral("/x.trv")));
        PresaCopia presa;
        QVERIFY(presa.ascolta(cartella));
        QSignalSpy ricevuti(&presa, &PresaCopia::fileRicevuto);
        const QString file = QStringLiteral("/home/anna/quota società, 2027.trv");
        QVERIFY(consegnaAllaCopiaAperta(cartella, file));
        QVERIFY(consegnaAllaCopiaAperta(cartella, QString()));
        QCOMPARE(ricevuti.size(), 2);
        QCOMPARE(ricevuti[0][0].toString(), file);
        QCOMPARE(ricevuti[1][0].toString(), QString());

        // Another folder has a socket of its own; the same folder through a link has the same.
        QTemporaryDir altra;
        QVERIFY(!consegnaAllaCopiaAperta(altra.path(), file));
        const QString collegamento = altra.filePath(QStringLiteral("collegamento"));
        QVERIFY(QFile::link(cartella, collegamento));
        QCOMPARE(nomePresa(collegamento), nomePresa(cartella));
        QVERIFY(consegnaAllaCopiaAperta(collegamento, file));
    }

    // The meeting point is found alike by copies whose environments differ (one started without
    // XDG_RUNTIME_DIR, the other with it), and in a data folder whose path is longer than a
    // socket's address can hold. Nobody else may hand a file over.
    void consegnaInOgniAmbiente() {
        const QString profonda =
            m_dir->filePath(QString(60, u'a') + u'/' + QString(60, u'b') + QStringLiteral("/dati"));
        QVERIFY(QDir().mkpath(profonda));
        for (const QString& cartella : {m_dir->path(), profonda}) {
            const QByteArray runtimePrima = qgetenv("XDG_RUNTIME_DIR");
            qunsetenv("XDG_RUNTIME_DIR");
            PresaCopia presa;
            QSignalSpy ricevuti(&presa, &PresaCopia::fileRicevuto);
            const bool ascolta = presa.ascolta(cartella);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir->path()));
            const bool consegnato = consegnaAllaCopiaAperta(cartella, QStringLiteral("/c.trv"));
            qputenv("XDG_RUNTIME_DIR", runtimePrima);
            QVERIFY2(ascolta, qPrintable(cartella));
            QVERIFY2(consegnato, qPrintable(cartella));
            QCOMPARE(ricevuti.size(), 1);
            QCOMPARE(ricevuti[0][0].toString(), QStringLiteral("/c.trv"));
            // In the folder itself, and the user's alone.
            QCOMPARE(QFileInfo(nomePresa(cartella)).absolutePath(),
                     QFileInfo(cartella).canonicalFilePath());
            QCOMPARE(
                QFileInfo(nomePresa(cartella)).permissions() &
                    (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                QFile::Permissions());
        }
    }

    // Two files opened together from the file manager start two copies at once: the one that
    // finds the lock taken waits a moment for the other to listen, and hands its file over.
    void consegnaMentreLaPrimaParte() {
        const QString cartella = m_dir->path();
        std::atomic<int> consegnato = -1;
        std::unique_ptr<QThread> seconda(QThread::create([&consegnato, cartella] {
            consegnato = consegnaAllaCopiaAperta(cartella, QStringLiteral("/b.trv"));
        }));
        seconda->start();
        QTest::qWait(300);
        PresaCopia presa;
        QSignalSpy ricevuti(&presa, &PresaCopia::fileRicevuto);
        QVERIFY(presa.ascolta(cartella));
        QTRY_COMPARE(ricevuti.size(), 1);
        QCOMPARE(ricevuti[0][0].toString(), QStringLiteral("/b.trv"));
        QVERIFY(seconda->wait(5000));
        QCOMPARE(consegnato.load(), 1);
    }

    // A copy that crashed left its socket behind: nobody answers there, and the next copy that
    // holds the lock listens in its place.
    void presaAbbandonataRipresa() {
        const QByteArray nome = QFile::encodeName(nomePresa(m_dir->path()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un indirizzo{};
        indirizzo.sun_family = AF_UNIX;
        std::memcpy(indirizzo.sun_path, nome.constData(), size_t(nome.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&indirizzo), sizeof indirizzo), 0);
        ::close(fd); // never listened, never removed: what a kill leaves
        QVERIFY(QFileInfo::exists(QFile::decodeName(nome)));
        QVERIFY(!consegnaAllaCopiaAperta(m_dir->path(), QString(), 1000));

        QVERIFY(avvia());
        QVERIFY(consegnaAllaCopiaAperta(m_dir->path(), QString()));
    }

    // A second start on the same data folder: the first window comes out of the task bar with
    // the second one's file loaded, and the second ends without a word or a window.
    void secondaCopiaConsegna() {
        QVERIFY(avvia());
        m_mdi->showMinimized();
        QTRY_VERIFY(m_mdi->isMinimized());
        const QString bollettino = m_dir->filePath(QStringLiteral("secondo.trv"));
        scrivi(bollettino, QByteArray("\"42424\"\r\n").repeated(12));

        DialoghiProva d2;
        FrmMDI seconda(d2, d2.comandiStampa());
        QVERIFY(!seconda.avvia(bollettino));
        QVERIFY(seconda.consegnato());
        QVERIFY(!seconda.isVisible());
        QVERIFY(d2.messaggi.isEmpty());
        QVERIFY(m_d.messaggi.isEmpty());
        QVERIFY(!m_mdi->isMinimized());
        QVERIFY(m_mdi->isVisible());
        QCOMPARE(frmINF(*m_mdi)->campo(Campo::conto), QStringLiteral("42424"));
        QCOMPARE(frmINF(*m_mdi)->campo(Campo::localita), QStringLiteral("42424"));

        // While a box of the program is open the slip stays as it is: the file loads once the
        // box has closed, not under a command halfway through.
        scrivi(bollettino, QByteArray("\"777\"\r\n").repeated(12));
        QMessageBox domanda(QMessageBox::NoIcon, QStringLiteral("Conferma"), QStringLiteral("?"),
                            QMessageBox::Yes | QMessageBox::No, m_mdi.get());
        domanda.open();
        QTRY_COMPARE(QApplication::activeModalWidget(), &domanda);
        DialoghiProva d4;
        FrmMDI quarta(d4, d4.comandiStampa());
        QVERIFY(!quarta.avvia(bollettino));
        QVERIFY(quarta.consegnato());
        QTest::qWait(500);
        QCOMPARE(frmINF(*m_mdi)->campo(Campo::conto), QStringLiteral("42424"));
        domanda.done(QMessageBox::No);
        QTRY_COMPARE(frmINF(*m_mdi)->campo(Campo::conto), QStringLiteral("777"));

        // A start without a file only brings the window forward, the slip as it is.
        DialoghiProva d3;
        FrmMDI terza(d3, d3.comandiStampa());
        QVERIFY(!terza.avvia());
        QVERIFY(terza.consegnato());
        QCOMPARE(frmINF(*m_mdi)->campo(Campo::conto), QStringLiteral("777"));
    }

    // The lock file is there but no running copy can hold it (a folder, a file that cannot be
    // read): start-up says what is wrong with it, naming it, not "già aperto".
    void bloccoCheNonEUnBlocco() {
        QVERIFY(QDir().mkdir(file(NOME_BLOCCO)));
        QVERIFY(!avvia());
        QCOMPARE(m_d.testi(),
                 QStringList{FrmMDI::testoBloccoGuasto.arg(
                     QStringLiteral("Il file di blocco \"%1\" è una cartella, non un file.")
                         .arg(file(NOME_BLOCCO)))});
        QVERIFY(!m_d.testi().front().contains(QStringLiteral("già aperto")));
        QVERIFY(!m_mdi->isVisible());
        QVERIFY(QFileInfo(file(NOME_BLOCCO)).isDir());
    }

    // An archive or "impost" that is a pipe, a folder or a device: the program starts and says,
    // naming the file, that nothing will be written to it; a save is then refused.
    void fileDeiDatiInutilizzabili_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("motivo");
        for (const QString& nome : {NOME_IMPOST, NOME_ARCHESECUTORI}) {
            QTest::addRow("%s, named pipe", qPrintable(nome))
                << nome << "fifo"
                << "non è un file di dati ma una pipe con nome";
            QTest::addRow("%s, folder", qPrintable(nome))
                << nome << "cartella"
                << "non è un file di dati ma una cartella";
            QTest::addRow("%s, link to a device", qPrintable(nome))
                << nome << "dispositivo"
                << "non è un file di dati ma un dispositivo";
        }
    }
    void fileDeiDatiInutilizzabili() {
        QFETCH(QString, nome);
        QFETCH(QString, tipo);
        QFETCH(QString, motivo);
        using namespace recordarchivi;
        if (nome != NOME_IMPOST)
            scrivi(file(NOME_IMPOST), impost(2, 0, 0));
        else
            scrivi(file(NOME_ARCHESECUTORI), esec("Rossi") + esec("Verdi"));
        const QByteArray percorso = QFile::encodeName(file(nome));
        if (tipo == "fifo")
            QCOMPARE(::mkfifo(percorso.constData(), 0666), 0);
        else if (tipo == "cartella")
            QVERIFY(QDir().mkdir(file(nome)));
        else
            QVERIFY(QFile::link("/dev/zero", file(nome)));
        QElapsedTimer tempo;
        tempo.start();
        QVERIFY(avvia());
        QVERIFY(tempo.elapsed() < 10000);
        QCOMPARE(m_d.testi(), QStringList{FrmMDI::testoFileInutilizzabili.arg(
                                  QStringLiteral("\"%1\" %2").arg(file(nome), motivo))});
        QVERIFY(m_mdi->isVisible());
        m_d.messaggi.clear();
        frmINF(*m_mdi)->impostaCampo(Campo::cognome, QStringLiteral("Neri"));
        azioneMenu(*m_mdi, "mnuminsesec")->trigger();
        QCOMPARE(m_d.messaggi.size(), 1);
        QVERIFY2(m_d.messaggi[0].testo.contains(file(nome)), qPrintable(m_d.messaggi[0].testo));
        QVERIFY(!QFileInfo(file(nome)).isFile());
    }

    // "impost" deleted by hand: start-up counts the records each archive holds, the lists show
    // every entry, and the next save goes after them.
    void impostCancellato() {
        using namespace recordarchivi;
        scrivi(file(NOME_ARCHESECUTORI), esec("Rossi") + esec("Verdi") + esec("Bianchi"));
        scrivi(file(NOME_ARCHCAUSALI), caus("Bollo"));
        QVERIFY(avvia());
        QCOMPARE(m_d.testi(), QStringList{});
        QCOMPARE(controllo<QListView>(*frmINF(*m_mdi), "lstElenco")->model()->rowCount(), 3);
        QCOMPARE(leggi(file(NOME_IMPOST)), impost(3, 0, 1));
        frmINF(*m_mdi)->impostaCampo(Campo::cognome, QStringLiteral("Neri"));
        azioneMenu(*m_mdi, "mnuminsesec")->trigger();
        QCOMPARE(leggi(file(NOME_ARCHESECUTORI)),
                 esec("Rossi") + esec("Verdi") + esec("Bianchi") + esec("Neri"));
    }

    // "lista" as a named pipe must not hang start-up: it takes the missing-file path.
    void listaCheNonEUnFile() {
        QCOMPARE(::mkfifo(QFile::encodeName(file(NOME_LISTA)).constData(), 0666), 0);
        m_d.risposte = {false};
        QVERIFY(!avvia());
        QCOMPARE(m_d.testi(), QStringList{FrmMDI::testoErroreAvvio});
    }

    // Counters that cannot be right are set to the records there are and written back, so no
    // entry hides and no blank item appears.
    void contatoriRiparati() {
        using namespace recordarchivi;
        scrivi(file(NOME_ARCHESECUTORI), esec("Rossi", "Mario") + esec("Bianchi"));
        scrivi(file(NOME_ARCHINTESTATI), inte("1", "ACI"));
        scrivi(file(NOME_ARCHCAUSALI), caus("Bollo"));
        scrivi(file(NOME_IMPOST), impost(-1, 3, 1));
        QVERIFY(avvia());
        QCOMPARE(m_d.testi(), QStringList{});
        QCOMPARE(leggi(file(NOME_IMPOST)), impost(2, 1, 1));
        QCOMPARE(controllo<QListView>(*frmINF(*m_mdi), "lstElenco")->model()->rowCount(), 2);
        const QAbstractItemModel* intestati =
            controllo<QListView>(*frmINF(*m_mdi), "lstElenco2")->model();
        QCOMPARE(intestati->rowCount(), 1);
        QCOMPARE(intestati->index(0, 0).data().toString(), QStringLiteral("ACI"));
    }

    void menu() {
        QVERIFY(avvia());
        QStringList voci;
        for (QMenu* m :
             {menuDi(*m_mdi, "mnuf"), menuDi(*m_mdi, "mnum"), menuDi(*m_mdi, "mnucosa")}) {
            voci << m->title() + QLatin1Char(' ') + m->objectName();
            for (QAction* a : m->actions()) {
                // A submenu bears the name, its item none.
                const QString nome = a->menu() ? a->menu()->objectName() : a->objectName();
                voci << (a->isSeparator() ? QStringLiteral("-") : a->text()) + QLatin1Char(' ') +
                            nome;
                if (a->menu())
                    for (QAction* b : a->menu()->actions())
                        voci << QStringLiteral("  ") + b->text() + QLatin1Char(' ') +
                                    b->objectName();
            }
        }
        const QStringList attese = {
            "&File mnuf",
            "Nuovo bollettino mnufnuovo",
            "Carica bollettino mnufcarica",
            "Salva bollettino con nome mnufsalvanome",
            "- mnum1",
            "Imposta stampante mnumimpstamp",
            "Stampa bollettino ad una ricevuta mnumstampa1",
            "Stampa bollettino a due ricevute mnumstampa2",
            "Anteprima di stampa mnufanteprima",
            "  Bollettino ad una ricevuta mnufanteprima1",
            "  Bollettino a due ricevute mnufanteprima2",
            "Salva bollettino in PDF… mnufpdf",
            "  Bollettino ad una ricevuta mnufpdf1",
            "  Bollettino a due ricevute mnufpdf2",
            "Stampa un bollettino per ogni soggetto in elenco mnufperogni",
            "  Bollettino ad una ricevuta mnufperogni1",
            "  Bollettino a due ricevute mnufperogni2",
            "Stampa su modulo prestampato mnufprestampato",
            "Calibrazione stampante… mnufcalibrazione",
            "Stampa bollettini da un foglio di calcolo… mnuffoglio",
            "- mnum2",
            "Esci mnufesci",
            "Modifica mnum",
            "Inserisci nella lista di chi esegue mnuminsesec",
            "Inserisci nella lista intestati mnuminsint",
            "Inserisci nella lista causali mnuminscaus",
            "Cancella esecutore dalla lista mnumesec",
            "Cancella intestato dalla lista mnumintest",
            "Cancella causale dalla lista mnumcausal",
            "Cancella intero elenco esecutori mnumcancesec",
            "Cancella intero elenco intestati mnumcancintest",
            "Cancella intero elenco causali mnumcanccaus",
            "- mnum3",
            "Importa elenco da file mnumimporta",
            "  Elenco di chi esegue… mnumimpesec",
            "  Elenco intestati… mnumimpint",
            "  Elenco causali… mnumimpcaus",
            "Esporta elenco su file mnumesporta",
            "  Elenco di chi esegue… mnumespesec",
            "  Elenco intestati… mnumespint",
            "  Elenco causali… mnumespcaus",
            "? mnucosa",
            "Informazioni mnuinf",
            "Guida di Tarvessi mnuguida",
        };
        QCOMPARE(voci, attese);

        // Each menu and command has a name of its own, which no other object of the window
        // bears: a test that looks one up finds the one it means.
        QMultiHash<QString, QObject*> nomi;
        for (QObject* o : m_mdi->findChildren<QObject*>())
            if (!o->objectName().isEmpty())
                nomi.insert(o->objectName(), o);
        for (const QString& voce : attese) {
            const QString nome = voce.section(u' ', -1);
            QVERIFY2(nomi.count(nome) == 1, qPrintable(nome));
        }
        // No menu item has a shortcut key but the guide's F1.
        for (QAction* a : m_mdi->findChildren<QAction*>())
            QVERIFY2(a->shortcut() == (a->objectName() == QStringLiteral("mnuguida")
                                           ? QKeySequence(Qt::Key_F1)
                                           : QKeySequence()),
                     qPrintable(a->objectName()));
    }

    // F1 opens the user's guide in a window of its own: its chapters as a contents list, its
    // pictures, its links to other chapters moving inside it, the web handed to the desktop, a
    // search. Asked again, the same window comes to the front.
    void guida() {
        const QString docs = QStringLiteral(TARVESSI_DATA_DIR "/../docs");
        qputenv("TARVESSI_GUIDA", QFile::encodeName(docs));
        const auto ripristina = qScopeGuard([] { qunsetenv("TARVESSI_GUIDA"); });
        QVERIFY(avvia());
        QVERIFY(QTest::qWaitForWindowActive(m_mdi.get()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QPointer<FinestraGuida> guida = m_mdi->findChild<FinestraGuida*>();
        QVERIFY(guida && guida->isVisible());
        QCOMPARE(guida->windowTitle(), QStringLiteral("Guida di Tarvessi"));
        QVERIFY(!guida->isModal());
        QCOMPARE(m_d.testi(), QStringList{});

        auto* indice = guida->findChild<QListWidget*>(QStringLiteral("indiceGuida"));
        auto* testo = guida->findChild<QTextBrowser*>(QStringLiteral("testoGuida"));
        QVERIFY(indice && testo);
        QCOMPARE(indice->item(0)->text(), QStringLiteral("Guida di Tarvessi"));
        QStringList capitoli;
        for (int i = 0; i < indice->count(); ++i)
            capitoli << indice->item(i)->text();
        QVERIFY(capitoli.contains(QStringLiteral("Calcolo del CAP")));
        QVERIFY(capitoli.contains(QStringLiteral("Dove stanno i dati")));

        // Every picture of the guide is found, and every link to a chapter leads to one.
        QFile md(docs + QStringLiteral("/guida.md"));
        QVERIFY(md.open(QIODevice::ReadOnly));
        const QString sorgente = QString::fromUtf8(md.readAll());
        int immagini = 0;
        static const QRegularExpression immagine(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
        for (const QRegularExpressionMatch& m : immagine.globalMatch(sorgente)) {
            const QUrl url = testo->source().resolved(QUrl(m.captured(1)));
            QVERIFY2(!testo->document()->resource(QTextDocument::ImageResource, url).isNull() ||
                         !testo->loadResource(QTextDocument::ImageResource, url).isNull(),
                     qPrintable(m.captured(1)));
            ++immagini;
        }
        QVERIFY(immagini >= 7);
        int collegamenti = 0;
        static const QRegularExpression capitolo(QStringLiteral("\\]\\(#([^)]+)\\)"));
        for (const QRegularExpressionMatch& m : capitolo.globalMatch(sorgente)) {
            QVERIFY2(guida->vaiA(m.captured(1)), qPrintable(m.captured(1)));
            ++collegamenti;
        }
        QVERIFY(collegamenti >= 1);

        // A link to a chapter, clicked: the chapter's heading comes into view.
        testo->verticalScrollBar()->setValue(0);
        const int inCima = guida->rigaInVista();
        emit testo->anchorClicked(QUrl(QStringLiteral("#dove-stanno-i-dati")));
        QVERIFY(guida->rigaInVista() > inCima);
        QCOMPARE(indice->currentItem()->text(), QStringLiteral("Dove stanno i dati"));
        // A link to the web goes to the desktop's browser, the guide stays where it is.
        QSignalSpy esterni(guida.data(), &FinestraGuida::collegamentoEsterno);
        disconnect(guida.data(), &FinestraGuida::collegamentoEsterno, guida.data(), nullptr);
        const int prima = guida->rigaInVista();
        emit testo->anchorClicked(QUrl(QStringLiteral("https://www.example.org/")));
        QCOMPARE(esterni.size(), 1);
        QCOMPARE(esterni[0][0].toUrl(), QUrl(QStringLiteral("https://www.example.org/")));
        QCOMPARE(guida->rigaInVista(), prima);

        // The search finds a word and selects it; a word not in the guide is said so.
        auto* cerca = guida->findChild<QLineEdit*>(QStringLiteral("cercaGuida"));
        auto* esito = guida->findChild<QLabel*>(QStringLiteral("esitoRicerca"));
        QVERIFY(cerca && esito);
        cerca->setText(QStringLiteral("qpdf"));
        QTest::keyClick(cerca, Qt::Key_Return);
        QCOMPARE(testo->textCursor().selectedText().toLower(), QStringLiteral("qpdf"));
        cerca->setText(QStringLiteral("zzzz"));
        QTest::keyClick(cerca, Qt::Key_Return);
        QCOMPARE(esito->text(), QStringLiteral("«zzzz» non compare nella guida."));

        // Asked again: the same window.
        azioneMenu(*m_mdi, "mnuguida")->trigger();
        QCOMPARE(m_mdi->findChild<FinestraGuida*>(), guida.data());
        guida->findChild<QPushButton*>(QStringLiteral("chiudiGuida"))->click();
        QTRY_VERIFY(!guida);

        // Without its guide the program says where it looked.
        qputenv("TARVESSI_GUIDA", QFile::encodeName(m_dir->path()));
        azioneMenu(*m_mdi, "mnuguida")->trigger();
        QVERIFY(!m_mdi->findChild<FinestraGuida*>());
        QCOMPARE(m_d.testi().size(), 1);
        QVERIFY(m_d.testi()[0].startsWith(QStringLiteral("La guida di Tarvessi non si trova")));
    }

    void informazioniUnaSola() {
        QVERIFY(avvia());
        azioneMenu(*m_mdi, "mnuinf")->trigger();
        QPointer<FrmPcc> prima = informazioni();
        QVERIFY(prima && prima->isVisible());
        QCOMPARE(prima->windowTitle(), QStringLiteral("Informazioni"));
        QVERIFY(prima->isWindow());
        QVERIFY(!prima->isModal());
        QVERIFY(prima->Command1->isDefault());
        // The licence with its no-warranty line, where the data are, whose data they are.
        QVERIFY(prima->Label3->text().contains(QStringLiteral("GPL-3.0-or-later")));
        QVERIFY(prima->Label3->text().contains(QStringLiteral("SENZA ALCUNA GARANZIA")));
        QCOMPARE(prima->Label4->text(), QStringLiteral("Dati: ") + m_dir->path());
        QCOMPARE(prima->Label4->toolTip(), m_dir->path());
        QVERIFY(prima->Label5->text().startsWith(QStringLiteral("Contiene dati ISTAT")));
        for (const QLabel* l : prima->findChildren<QLabel*>())
            QVERIFY2(prima->rect().contains(l->geometry()), qPrintable(l->objectName()));

        // Asked again: the same window comes to the front.
        m_mdi->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_mdi.get()));
        azioneMenu(*m_mdi, "mnuinf")->trigger();
        QCOMPARE(informazioni(), prima.data());
        QCOMPARE(finestreVisibili(QStringLiteral("frmpcc")).size(), 1);
        QVERIFY(QTest::qWaitForWindowActive(prima));

        // Enter presses "OK", which closes and discards it; the next request makes a new one.
        QTest::keyClick(prima, Qt::Key_Return);
        QTRY_VERIFY(!prima);
        QVERIFY(!informazioni());
        azioneMenu(*m_mdi, "mnuinf")->trigger();
        QVERIFY(informazioni() && informazioni()->isVisible());
    }

    void esciSenzaDomande() {
        QVERIFY(avvia());
        frmINF(*m_mdi)->impostaCampo(Campo::cognome, QStringLiteral("Rossi"));
        azioneMenu(*m_mdi, "mnuinf")->trigger();
        QPointer<FrmPcc> box = informazioni();
        QVERIFY(box);
        azioneMenu(*m_mdi, "mnufesci")->trigger();
        QCOMPARE(m_d.testi(), QStringList{});
        QVERIFY(!m_mdi->isVisible());
        QTRY_VERIFY(!box);
    }

    void impostaStampanteAnnullata() {
        QVERIFY(avvia());
        const QString prima = QPrinterInfo::defaultPrinterName();
        const QByteArray impostazioni = lpoptions();
        m_d.risposteStampante = {false};
        azioneMenu(*m_mdi, "mnumimpstamp")->trigger();
        QCOMPARE(m_d.richiesteStampante, 1);
        QCOMPARE(m_d.testi(), QStringList{});
        QCOMPARE(QPrinterInfo::defaultPrinterName(), prima);
        QCOMPARE(lpoptions(), impostazioni);
    }

    void impostaStampanteScelta() {
        const QStringList code = QPrinterInfo::availablePrinterNames();
        if (code.isEmpty())
            SENZA_CODA_CUPS("nessuna coda di stampa CUPS disponibile: 'scripts/cups.sh avvia'");
        QVERIFY(avvia());
        const QString scelta = code.back();
        m_d.risposteStampante = {true};
        m_d.allImpostaStampante = [&](QPrinter& p) { p.setPrinterName(scelta); };
        azioneMenu(*m_mdi, "mnumimpstamp")->trigger();
        QCOMPARE(m_d.richiesteStampante, 1);
        QCOMPARE(m_d.testi(), QStringList{});
        // Saved where the next run (and every CUPS program of the user) will find it.
        // (the queue's saved options may follow its name on the line)
        const QRegularExpression predefinita(
            QStringLiteral("^Default %1( |$)").arg(QRegularExpression::escape(scelta)),
            QRegularExpression::MultilineOption);
        QVERIFY2(predefinita.match(QString::fromUtf8(lpoptions())).hasMatch(), lpoptions());
        QCOMPARE(QPrinterInfo::defaultPrinterName(), scelta);
    }

    void impostaStampanteSuFile() {
        // Printing to a PDF file is a confirmed choice too, for this run only: the print that
        // follows writes the file, the system's default printer stays as it was.
        QVERIFY(avvia());
        const QString prima = QPrinterInfo::defaultPrinterName();
        const QByteArray impostazioni = lpoptions();
        m_d.risposteStampante = {true};
        m_d.allImpostaStampante = [&](QPrinter& p) {
            p.setOutputFileName(m_dir->filePath(QStringLiteral("prova.pdf")));
        };
        azioneMenu(*m_mdi, "mnumimpstamp")->trigger();
        QCOMPARE(m_d.richiesteStampante, 1);
        QCOMPARE(m_d.stampante->outputFormat(), QPrinter::PdfFormat);
        QCOMPARE(lpoptions(), impostazioni);
        QCOMPARE(QPrinterInfo::defaultPrinterName(), prima);
    }

    void dialoghiInItaliano() {
        QVERIFY(installaTraduzioni(*qApp));
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Conferma"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove(u'&'), QStringLiteral("Sì"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove(u'&'), QStringLiteral("No"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Annulla"));

        // The printer dialog's texts that Qt's catalogue lacks come from ours; Qt's own stay.
        QPrinter stampante;
        QPrintDialog dialogo(&stampante);
        const auto testo = [&dialogo](const char* nome) {
            QWidget* w = dialogo.findChild<QWidget*>(QString::fromLatin1(nome));
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                return b->text();
            if (auto* g = qobject_cast<QGroupBox*>(w))
                return g->title();
            return QStringLiteral("<manca %1>").arg(QString::fromLatin1(nome));
        };
        QCOMPARE(testo("pagesRadioButton"), QStringLiteral("Pagine"));
        QCOMPARE(testo("duplex"), QStringLiteral("Stampa fronte-retro"));
        QCOMPARE(testo("noDuplex"), QStringLiteral("No"));
        QCOMPARE(testo("duplexLong"), QStringLiteral("Rilegatura sul lato lungo"));
        QCOMPARE(testo("duplexShort"), QStringLiteral("Rilegatura sul lato corto"));
        QCOMPARE(testo("collate"), QStringLiteral("Fascicola")); // Qt's, as it was
        // The printer's properties dialog is modal: its tab's text, as Qt asks for it.
        QCOMPARE(QCoreApplication::translate("QPrintPropertiesWidget", "Advanced"),
                 QStringLiteral("Avanzate"));
    }
};

QTEST_MAIN(TstAvvio)
#include "tst_avvio.moc"
