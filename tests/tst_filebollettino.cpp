/*
 * Tests the writing and reading of slip files, which hold twelve values. The first tests check the
 * bytes the writer makes and the values LettoreBollettino hands over one at a time; the next go
 * through whole files on disk. The rest run the commands (new, load, import, save) on a live form
 * or main window. For those, a test calls avvia(), queues the file dialogs' answers in m_d, runs a
 * command, then compares the slip, the open box, the messages and the file. Data directory,
 * dialogs and windows are made anew for each test, while the settings folder is shared by the
 * whole run.
 */
#include "app/frmmdi.h"
#include "cartelladati.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "moduloprova.h"
#include "slip/campi.h"
#include "slip/frminf.h"
#include "slipfiles/filebollettino.h"
#include "slipfiles/filebollettino_ui.h"
#include "storage/codifica.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// Lets the two types be used as columns of QTest data tables and be fetched with QFETCH.
Q_DECLARE_METATYPE(Versamento)
Q_DECLARE_METATYPE(Campo)

namespace {
// Nine filler values. Many rows of the reading table put three odd values before them, which makes
// the twelve of a slip; finding the nine intact shows that the reader is back in step after the
// odd part.
const QByteArray Z9 = QByteArray("\"z\"\r\n").repeated(9);
const QStringList z9(9, QStringLiteral("z"));
// An empty slip is not an empty file: twelve times two quotes, CR and LF, so 12 × 4 = 48 bytes.
const QByteArray VUOTO = QByteArray("\"\"\r\n").repeated(12);

// A slip that must survive writing and reading unchanged. Its values include a comma, an
// apostrophe, accents and the euro sign, which Windows-1252 can all hold, and one field is empty.
Versamento pieno() {
    Versamento v;
    v[Campo::conto] = QStringLiteral("12345678");
    v[Campo::importo] = QStringLiteral("120,50");
    v[Campo::importoLettere] = QStringLiteral("centoventi/50");
    v[Campo::intestato1] = QStringLiteral("Comune di Forlì");
    v[Campo::intestato2] = QStringLiteral("Servizio tributi");
    v[Campo::causale1] = QStringLiteral("Tassa rifiuti, rata 2 € 40");
    v[Campo::causale2] = QString();
    v[Campo::cognome] = QStringLiteral("D'Angelo");
    v[Campo::nome] = QStringLiteral("Niccolò");
    v[Campo::indirizzo] = QStringLiteral("Via Roma 1");
    v[Campo::cap] = QStringLiteral("47121");
    v[Campo::localita] = QStringLiteral("Forlì");
    return v;
}

// Values as the reader hands them over, until it stops (at most twelve).
QStringList leggiTutto(const QByteArray& dati) {
    // A list shorter than twelve means that the reader gave up at that position. An empty string
    // in the list is different: a value that was read and is empty.
    QBuffer buffer;
    buffer.setData(dati);
    buffer.open(QIODevice::ReadOnly);
    LettoreBollettino lettore(buffer);
    QStringList valori;
    while (valori.size() < NUM_CAMPI) {
        const std::optional<QString> v = lettore.prossimoValore();
        if (!v)
            break;
        valori << *v;
    }
    return valori;
}

// An endless file: `inizio`, then `ripeti` over and over. Unbuffered, so `dati` counts exactly
// the bytes the reader took.
class Infinito : public QIODevice {
public:
    // The device is open as soon as it is built, ready to be handed to a reader.
    Infinito(QByteArray inizio, QByteArray ripeti)
        : m_inizio(std::move(inizio)), m_ripeti(std::move(ripeti)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // A sequential device has no size to ask for and cannot be rewound, so the reader has to cope
    // with the bytes as they come.
    bool isSequential() const override { return true; }
    qint64 dati = 0;

protected:
    qint64 readData(char* data, qint64 max) override {
        // `dati` is both the count and the position in the stream. With `inizio` of 3 bytes and
        // `ripeti` of 2, byte 3 gives (3 - 3) % 2 = 0, byte 4 gives 1, byte 5 gives 0 again.
        // `ripeti` must not be empty, or the remainder would divide by zero.
        for (qint64 i = 0; i < max; ++i, ++dati)
            data[i] = dati < m_inizio.size() ? m_inizio[dati]
                                             : m_ripeti[(dati - m_inizio.size()) % m_ripeti.size()];
        // The request is met in full each time, so the reader sees neither an end of file nor an
        // error and must stop by its own limit.
        return max;
    }
    // QIODevice declares this pure virtual, so it has to exist; -1 reports an error to anyone who
    // writes.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_inizio, m_ripeti;
};

// The file dialogs also record the filter they were shown with and can run something (make
// the chosen file vanish) just before they close.
class DialoghiFile : public DialoghiProva {
public:
    // One entry per dialog shown, in order, whether it opens or saves.
    QStringList filtri;
    // Empty unless a test sets it, hence the check before the call: calling an empty std::function
    // throws.
    std::function<void()> allaChiusura;

    QString nomeFileApri(const QString& titolo, const QString& filtro,
                         const QString& cartella) override {
        filtri << filtro;
        if (allaChiusura)
            allaChiusura();
        // The hook has already run when the scripted name is returned, so the command receives the
        // name of a file that may have just been deleted.
        return DialoghiProva::nomeFileApri(titolo, filtro, cartella);
    }
    QString nomeFileSalva(const QString& titolo, const QString& filtro, const QString& cartella,
                          const QString& estensione) override {
        filtri << filtro;
        if (allaChiusura)
            allaChiusura();
        return DialoghiProva::nomeFileSalva(titolo, filtro, cartella, estensione);
    }
};

void impostaTutti(FrmINF& inf, const Versamento& v) {
    // Relies on the values of Campo being the positions 0 to 11 in `valori`, the same order in
    // which the file holds them.
    for (int i = 0; i < NUM_CAMPI; ++i)
        inf.impostaCampo(static_cast<Campo>(i), v.valori[i]);
}

QStringList valori(const Versamento& v) {
    // As a plain list, the slip can be compared with what the reader gave, and joined with other
    // lists.
    return QStringList(v.valori.begin(), v.valori.end());
}

// Twelve different values, vecchio1 to vecchio12, so a field that is lost, swapped or overwritten
// shows up. The account number is not made of digits, so a load would refuse it: it cannot be
// mistaken for something read from a file.
Versamento vecchio() {
    Versamento v;
    for (int i = 0; i < NUM_CAMPI; ++i)
        v.valori[i] = QStringLiteral("vecchio%1").arg(i + 1);
    return v;
}
} // namespace

// After avvia() either m_w is set, or m_modulo together with m_comandi. The accessors below look
// at m_w to choose, so a test body reads the same for the bare form and the main window.
class TstFileBollettino : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
    // Each test row has its own directory, so files left by one row cannot affect the next.
    std::unique_ptr<CartellaDati> m_dir;
    // The form, the commands and the main window are built on this object and take their answers
    // from it, so it is declared before them and outlives them.
    std::unique_ptr<DialoghiFile> m_d;
    // The slip form with the slip-file commands, or the whole main window, whose File menu
    // runs them.
    std::unique_ptr<ModuloProva> m_modulo;
    // Set for the bare form only. The main window has its own FileBollettino, which comandi()
    // finds among its children.
    std::unique_ptr<FileBollettino> m_comandi;
    std::unique_ptr<FrmMDI> m_w;

    // Builds the path only; whether something exists there is up to the test.
    QString percorso(const QString& nome) const { return m_dir->filePath(nome); }
    QString statoDi() const { return m_w ? etcStato(*m_w)->text() : m_modulo->stato.text(); }
    FrmINF& inf() const { return m_w ? *frmINF(*m_w) : m_modulo->inf; }
    FileBollettino& comandi() const {
        return m_w ? *m_w->findChild<FileBollettino*>() : *m_comandi;
    }
    // The cast gives both branches a common type: pointers to the two window classes do not
    // convert to each other, but both convert to QWidget*.
    QWidget* finestra() const { return m_w ? static_cast<QWidget*>(m_w.get()) : &m_modulo->inf; }
    // The commands go before the form they work on. Resetting a pointer that is already empty does
    // nothing, so this can be called in either mode and more than once.
    void chiudi() {
        m_w.reset();
        m_comandi.reset();
        m_modulo.reset();
    }

    // The slip form (with `finestra`, the main window), started in a fresh data directory that
    // holds the shipped data files.
    void avvia(bool finestra = false) {
        // The directory must not hold these files yet: QFile::copy does not overwrite and returns
        // false if the target exists. A second start in the same directory therefore goes through
        // avviaDiNuovo().
        const QDir dati(QStringLiteral(TARVESSI_DATA_DIR));
        for (const QString& nome : dati.entryList(QDir::Files))
            QVERIFY(QFile::copy(dati.filePath(nome), percorso(nome)));
        avviaDiNuovo(finestra);
    }

    // A second run in the same data directory.
    void avviaDiNuovo(bool finestra = false) {
        // The windows must go first, because the next assignment destroys the dialogs they were
        // built on.
        chiudi();
        // New dialogs start with empty queues, lists and counters, so what a test checks after a
        // restart belongs to the second run alone.
        m_d = std::make_unique<DialoghiFile>();
        if (finestra) {
            m_w = std::make_unique<FrmMDI>(*m_d);
            QVERIFY(m_w->avvia());
            QVERIFY(m_w->findChild<FileBollettino*>());
        } else {
            m_modulo = std::make_unique<ModuloProva>(*m_d);
            m_comandi = std::make_unique<FileBollettino>(m_modulo->inf, *m_d, nullptr);
            // "Carica dati creati da altri programmi", as the main window wires it.
            QObject::connect(&m_modulo->inf, &FrmINF::caricaRichiesto, m_comandi.get(),
                             &FileBollettino::importa);
        }
    }

    // Returns what is in the folder besides the expected names, such as a temporary file of a
    // save. An expected name that is missing is not reported, so callers check that file on their
    // own. Hidden entries are not listed.
    QStringList restiNellaCartella(const QString& cartella, const QStringList& attesi) const {
        QStringList resti =
            QDir(cartella).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& a : attesi)
            resti.removeAll(a);
        return resti;
    }

private slots:
    void initTestCase() {
        // The commands remember the last folder: never in the settings of whoever runs this.
        QVERIFY(m_config.isValid());
        // Applies to the QSettings objects created from now on, so it has to come before the first
        // window. The folder lasts for the whole run: a value stored by one test can be seen by
        // the next.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }
    // QTest runs this before each row of each test, not once per test function.
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
    }
    // Runs after a failed test too. The order is that of dependence: windows, then the dialogs
    // they use, then the directory they work in.
    void cleanup() {
        chiudi();
        m_d.reset();
        m_dir.reset();
    }

    void scrittura_data() {
        QTest::addColumn<Versamento>("v");
        QTest::addColumn<QByteArray>("attesi");
        QTest::newRow("vuoto, 48 byte") << Versamento{} << VUOTO;
        // The amount is the second item, so one empty item comes before it and ten after. The
        // bytes are 22, then 31 32 30 2c 35 30 for 120,50, then 22 0d 0a: the comma is written as
        // it is.
        Versamento importo;
        importo[Campo::importo] = QStringLiteral("120,50");
        QTest::newRow("120,50") << importo
                                << QByteArray("\"\"\r\n") +
                                       QByteArray::fromHex("223132302c3530220d0a") +
                                       QByteArray("\"\"\r\n").repeated(10);
        // Written as held: spaces kept, a quote not escaped, Windows-1252 bytes, and "?" for a
        // character the code page does not have.
        Versamento tale;
        // Items 1, 6 and 12 are filled, which is why four and then five empty ones stand between
        // them. In the last item the euro sign becomes 80, è becomes e8 and Ω becomes 3f, the
        // question mark. fromHex skips the spaces in its text.
        tale[Campo::conto] = QStringLiteral(" 12 ");
        tale[Campo::causale1] = QStringLiteral("a\"b");
        tale[Campo::localita] = QStringLiteral("€ è Ω");
        QTest::newRow("tale quale")
            << tale
            << QByteArray("\" 12 \"\r\n") + QByteArray("\"\"\r\n").repeated(4) +
                   QByteArray("\"a\"b\"\r\n") + QByteArray("\"\"\r\n").repeated(5) +
                   QByteArray::fromHex("2280 20e8 203f 220d0a");
    }
    void scrittura() {
        QFETCH(Versamento, v);
        QFETCH(QByteArray, attesi);
        // Tests the writer alone. The save command is stricter and refuses a character that would
        // become a question mark, see nonScrittoCioCheIlFileNonTiene.
        QCOMPARE(scriviBollettino(v), attesi);
    }

    void lettura_data() {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QStringList>("attesi"); // fewer than twelve: the read fails after them

        // The round trip: what the writer makes, the reader must give back value by value.
        QTest::newRow("scritto da noi") << scriviBollettino(pieno()) << valori(pieno());
        QTest::newRow("vuoto") << VUOTO << QStringList(12, QString());
        // Inside quotes a comma belongs to the value. In the next row, without quotes, the same
        // comma separates, and 120,50 becomes two values.
        QTest::newRow("virgola tra virgolette")
            << QByteArray("\"1\"\r\n\"120,50\"\r\n\"c\"\r\n") + Z9
            << QStringList{"1", "120,50", "c"} + z9;
        QTest::newRow("senza virgolette, tre su una riga")
            << QByteArray("12345678,120,50\r\n") + Z9 << QStringList{"12345678", "120", "50"} + z9;
        // Eleven values are handed over and the twelfth call fails: after a final line end there
        // is no further empty value.
        QTest::newRow("undici valori")
            << QByteArray("\"a\"\r\n").repeated(11) << QStringList(11, QStringLiteral("a"));
        // Each line end closes a value, so two blank lines are two empty values and are not
        // skipped.
        QTest::newRow("righe vuote")
            << QByteArray("\"a\"\r\n\r\n\r\n") + Z9 << QStringList{"a", "", ""} + z9;
        QTest::newRow("solo CR") << QByteArray("a\r\rb\r") + Z9 << QStringList{"a", "", "b"} + z9;
        QTest::newRow("solo LF") << QByteArray("a\n\nb\n") + Z9 << QStringList{"a", "", "b"} + z9;
        // Only CR followed by LF counts as one line end. In the opposite order they are two, with
        // an empty value between them.
        QTest::newRow("LF poi CR: due fini riga")
            << QByteArray("a\n\rb\r\n") + Z9 << QStringList{"a", "", "b"} + z9;
        // Spaces before a value are dropped, with or without quotes. Those after an unquoted value
        // stay part of it, as do those inside quotes.
        QTest::newRow("spazi prima del valore")
            << QByteArray("   \"a \"\r\n   b  ,  \r\n") + Z9 << QStringList{"a ", "b  ", ""} + z9;
        QTest::newRow("riga di soli spazi")
            << QByteArray("a\r\n    \r\nc\r\n") + Z9 << QStringList{"a", "", "c"} + z9;
        QTest::newRow("spazi dopo la virgoletta di chiusura")
            << QByteArray("\"a\"  ,\"b\" \r\n\"c\"\r\n") + Z9 << QStringList{"a", "b", "c"} + z9;
        // The first quote after the opening one closes the value, and what follows is skipped up
        // to the next comma or line end. A doubled quote is no exception: "a""b" gives a.
        QTest::newRow("virgoletta dentro: il resto fino alla virgola si perde")
            << QByteArray("\"Ditta \"Rossi\" srl\",b\r\n\"a\"\"b\"\r\n") + Z9
            << QStringList{"Ditta ", "b", "a"} + z9;
        // A quote opens a quoted value only as its first character; further on it is an ordinary
        // character.
        QTest::newRow("virgoletta non iniziale fa parte del valore")
            << QByteArray("ab\"c,d\r\n\"e\"\r\n") + Z9 << QStringList{"ab\"c", "d", "e"} + z9;
        QTest::newRow("tra virgolette anche le fini riga")
            << QByteArray("\"abc\r\ndef\",\"g\"\r\n\"h\"\r\n") + Z9
            << QStringList{"abc\r\ndef", "g", "h"} + z9;
        // A comma announces another value, so the line end right after it closes an empty one.
        QTest::newRow("virgola in fondo alla riga")
            << QByteArray("\"a\",\r\nb\r\n") + Z9 << QStringList{"a", "", "b"} + z9;
        // The end of the file closes an unquoted or complete value just as a line end does.
        QTest::newRow("ultimo valore senza fine riga")
            << Z9 + "a\r\nb\r\n\"c\"" << z9 + QStringList{"a", "b", "c"};
        // Two spaces with no line end still make an empty twelfth value, whereas nothing at all
        // after the eleventh would be a failure.
        QTest::newRow("in fondo solo spazi")
            << Z9 + "a\r\nb\r\n  " << z9 + QStringList{"a", "b", ""};
        // The rest begins a quoted value that is not closed, which would fail if it were read;
        // nobody asks for a thirteenth value.
        QTest::newRow("oltre il dodicesimo si ignora")
            << VUOTO + "\"tredicesimo\"\r\n\"" << QStringList(12, QString());
        // The end of the file inside quotes is a failure, not a shorter value, so only the first
        // value comes out.
        QTest::newRow("virgoletta mai chiusa")
            << QByteArray("\"a\"\r\n\"b\r\nc\r\n") << QStringList{"a"};
        QTest::newRow("file vuoto") << QByteArray() << QStringList();
        // Byte 81, which has no character in Windows-1252, becomes U+0081, and a zero byte neither
        // ends the value nor gets lost.
        QTest::newRow("byte Windows-1252 e di controllo")
            << QByteArray::fromHex("80e8810009ff0d0a") + Z9 + "a\r\nb\r\n"
            << QStringList{QStringLiteral("€è\u0081") + QChar(0) + QStringLiteral("\tÿ")} + z9 +
                   QStringList{"a", "b"};
        // Every byte once: a line end after 9, a CR after 12, a comma after 43, then the end.
        QByteArray ogni(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            ogni[i] = static_cast<char>(i);
        // The separators 10, 13 and 44 are dropped, which gives the pieces 0-9, 11-12, 14-43 and
        // 45-255. The quote, 34, falls in the middle of the third piece and so is part of it. A
        // fifth value does not exist, so the read fails after four.
        QTest::newRow("binario") << ogni
                                 << QStringList{daCp1252(ogni.mid(0, 10)),
                                                daCp1252(ogni.mid(11, 2)),
                                                daCp1252(ogni.mid(14, 30)), daCp1252(ogni.mid(45))};
    }
    void lettura() {
        QFETCH(QByteArray, dati);
        QFETCH(QStringList, attesi);
        QCOMPARE(leggiTutto(dati), attesi);
    }

    // An item may hold MAX_BYTE_VOCE bytes besides its quotes; one more and the reader gives
    // up on it, having read no further.
    void limiteDiUnaVoce_data() {
        QTest::addColumn<QByteArray>("inizio");
        QTest::addColumn<QByteArray>("ripeti");
        // The endless part is, in turn, a plain value, leading spaces, a quoted value, or the text
        // skipped after a closing quote. None of them may escape the limit just because its bytes
        // are not kept. In the last row the endless item is the twelfth, after eleven short ones.
        QTest::newRow("una riga senza fine") << QByteArray() << QByteArray("x");
        QTest::newRow("zeri") << QByteArray() << QByteArray(1, '\0');
        QTest::newRow("spazi senza fine") << QByteArray() << QByteArray(" ");
        QTest::newRow("virgoletta mai chiusa") << QByteArray("\"") << QByteArray("ab\r\n");
        QTest::newRow("dopo la virgoletta di chiusura") << QByteArray("\"a\"") << QByteArray("b\"");
        QTest::newRow("dopo undici valori") << QByteArray("a,").repeated(11) << QByteArray("y");
    }
    void limiteDiUnaVoce() {
        QFETCH(QByteArray, inizio);
        QFETCH(QByteArray, ripeti);
        Infinito infinito(inizio, ripeti);
        LettoreBollettino lettore(infinito);
        int letti = 0;
        // Twelve values would mean that an endless item had been accepted, so the loop must end
        // with at most eleven.
        while (lettore.prossimoValore())
            QVERIFY(++letti < NUM_CAMPI);
        // The upper bound shows that the reader stops. The lower bound that follows shows that it
        // did not give up before the item had really passed its limit.
        QVERIFY2(infinito.dati <= MAX_BYTE_LETTI, QByteArray::number(infinito.dati));
        QVERIFY(infinito.dati > MAX_BYTE_VOCE);
    }
    void voceAlLimite() {
        const QByteArray valore(MAX_BYTE_VOCE, 'x');
        // Exactly at the limit both forms are accepted; the two quotes and the line end do not
        // count.
        QCOMPARE(leggiTutto("\"" + valore + "\"\r\n" + valore + "\r\n").size(), 2);
        // A dropped leading space counts towards the limit, so the item is one byte too long. The
        // same goes for a space after the closing quote in the next check.
        QCOMPARE(leggiTutto(" " + valore + "\r\n").size(), 0);
        QCOMPARE(leggiTutto("\"" + valore + "\" \r\n").size(), 0);
    }
    void nonLeggeOltreIlDodicesimo() {
        Infinito infinito(QByteArray(), QByteArray("\"a\"\r\n"));
        LettoreBollettino lettore(infinito);
        for (int i = 0; i < NUM_CAMPI; ++i)
            QCOMPARE(lettore.prossimoValore(), std::optional<QString>(QStringLiteral("a")));
        // Each item takes five bytes: three for the quoted letter, then CR and LF. Twelve items
        // are 60 bytes: the last LF is taken, and no byte of the thirteenth item.
        QCOMPARE(infinito.dati, qint64(12 * 5));
    }

    // The file as the user picked it: none of these is a slip file, and none may hang.
    void fileCheNonSiLeggono_data() {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("cartella") << "cartella";
        QTest::newRow("assente") << "assente";
        QTest::newRow("pipe con nome") << "pipe";
        QTest::newRow("100 MB senza virgole") << "grande";
    }
    void fileCheNonSiLeggono() {
        QFETCH(QString, tipo);
        const QString p = percorso(QStringLiteral("x.trv"));
        // For "assente" nothing is created. Opening a named pipe for reading normally waits for a
        // writer, and here none comes, so a plain open would hang the test.
        if (tipo == "cartella")
            QVERIFY(QDir().mkdir(p));
        else if (tipo == "pipe")
            QCOMPARE(mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        else if (tipo == "grande") {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(100 * 1024 * 1024)); // sparse: 100 MB of zero bytes
        }
        int valori = 0;
        // Failure alone is not enough: the callback must not have been called even once, or the
        // caller would have filled some fields from a bad file.
        QVERIFY(!leggiBollettino(p, [&](Campo, const QString&) { ++valori; }));
        QCOMPARE(valori, 0);
    }

    void salva() {
        const QString p = percorso(QStringLiteral("b.trv"));
        scrivi(p, QByteArray(500, 'v')); // longer than the new content: nothing of it may stay
        QVERIFY(salvaBollettino(p, pieno()));
        QCOMPARE(leggi(p), scriviBollettino(pieno()));
        // The finished file is the only entry, so no temporary file stays beside it.
        QCOMPARE(restiNellaCartella(m_dir->path(), {"b.trv"}), QStringList());
    }

    // A save that fails at any point leaves the previous file as it was, and nothing beside it.
    void salvataggioFallito_data() {
        QTest::addColumn<QString>("modo");
        QTest::newRow("scrittura interrotta (disco pieno)") << "limite";
        QTest::newRow("il nome è una cartella") << "cartella";
        QTest::newRow("cartella che è un file") << "sottofile";
    }
    void salvataggioFallito() {
        QFETCH(QString, modo);
        const QString p = percorso(QStringLiteral("b.trv"));
        const QByteArray prima = scriviBollettino(vecchio());
        QString bersaglio = p;
        // Here the target is a directory with a file in it. That file must survive, which shows
        // that the save did not remove the directory to make room.
        if (modo == "cartella") {
            QVERIFY(QDir().mkdir(p));
            scrivi(p + "/dentro", prima);
        } else {
            // In the other two cases the old slip is a real file. For "sottofile" the target is a
            // path below that file, where nothing can be created.
            scrivi(p, prima);
            if (modo == "sottofile")
                bersaglio = p + "/nuovo.trv";
        }

        Esito esito;
        // Passing the file size limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write returns an error instead, as it would on a full disk.
        if (modo == "limite") {
            // Files may grow to 20 bytes only: the write stops part-way, as on a full disk.
            const auto vecchioSegnale = std::signal(SIGXFSZ, SIG_IGN);
            rlimit vecchioLimite;
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &vecchioLimite), 0);
            rlimit limite = vecchioLimite;
            // Only the soft limit is lowered, so the process may raise it again afterwards. 20
            // bytes is less than any slip needs, as even an empty one takes 48.
            limite.rlim_cur = 20;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
            esito = salvaBollettino(bersaglio, pieno());
            // Limit and signal are put back before the checks, because a failing check returns
            // from the function at once and would leave them in force for the tests that follow.
            setrlimit(RLIMIT_FSIZE, &vecchioLimite);
            std::signal(SIGXFSZ, vecchioSegnale);
        } else {
            esito = salvaBollettino(bersaglio, pieno());
        }
        QVERIFY(!esito);
        // The old content must be there byte for byte, inside the directory in the "cartella"
        // case.
        QCOMPARE(leggi(modo == "cartella" ? p + "/dentro" : p), prima);
        QCOMPARE(restiNellaCartella(m_dir->path(), {"b.trv"}), QStringList());
    }

    void senzaSpaziSoloSpazi() {
        QCOMPARE(senzaSpazi(QStringLiteral("  a b  ")), QStringLiteral("a b"));
        // Unlike QString::trimmed(), tabs and line ends at the edges stay; only the space
        // character is removed.
        QCOMPARE(senzaSpazi(QStringLiteral("\ta\r\n")), QStringLiteral("\ta\r\n"));
        QCOMPARE(senzaSpazi(QStringLiteral("   ")), QString());
    }

    // In the program.

    void nuovoSvuotaIlBollettino() {
        avvia();
        impostaTutti(inf(), pieno());
        // The text goes straight into a box that is not open, so it is not part of the slip:
        // versamento() is empty below although Text1 still shows 555.
        controllo<QLineEdit>(inf(), "Text1")->setText(QStringLiteral("555"));
        comandi().fileCorrente = QStringLiteral("/x/y.trv");
        comandi().nuovo();
        QCOMPARE(inf().versamento(), Versamento{});
        // The account number opens empty; the other boxes, closed, keep their text.
        QCOMPARE(controllo<QLineEdit>(inf(), "Text6")->text(), QString());
        QCOMPARE(controllo<QLineEdit>(inf(), "Text1")->text(), QStringLiteral("555"));
        // Clearing the slip does not forget the name of the file last used, and it does not ask
        // for one.
        QCOMPARE(comandi().fileCorrente, QStringLiteral("/x/y.trv"));
        QCOMPARE(m_d->richiesteFile, 0);
    }

    void salvaSvuotaRicarica() {
        avvia(true); // through the File menu of the main window
        impostaTutti(inf(), pieno());
        // The dialog adds ".trv" to a name typed without it (DialoghiQt, tst_dialoghi).
        const QString p = percorso(QStringLiteral("mio bollettino"));
        // The scripted dialog returns the name as it is queued, without an extension, so the file
        // is written under exactly this path. That the command asks for "trv" is checked
        // separately below.
        m_d->fileDaSalvare << p;
        azioneMenu(*m_w, "mnufsalvanome")->trigger();
        QCOMPARE(m_d->estensioni, QStringList{QStringLiteral("trv")});
        QCOMPARE(leggi(p), scriviBollettino(pieno()));
        QCOMPARE(comandi().fileCorrente, p);
        // The title is the file name without its folder.
        QCOMPARE(comandi().titoloFile, QStringLiteral("mio bollettino"));

        // The form is emptied in between, so that the values found after loading can only come
        // from the file.
        azioneMenu(*m_w, "mnufnuovo")->trigger();
        m_d->fileDaAprire << p;
        azioneMenu(*m_w, "mnufcarica")->trigger();
        QCOMPARE(inf().versamento(), pieno());
        QCOMPARE(controllo<QLineEdit>(inf(), "Text6")->text(), QStringLiteral("12345678"));
        // Saving and loading must both offer the same filter, hence two equal entries.
        QCOMPARE(m_d->filtri,
                 QStringList(2, QStringLiteral("File per Tarvessi (*.trv);;Tutti i file (*)")));
        QVERIFY(m_d->messaggi.isEmpty());
    }

    // A value the file's code page cannot hold (from a UTF-8 slip file of another program, say)
    // is never written as "?": the save is refused, naming the field and the character, before
    // a name is asked, and the file on disk stays as it was.
    void nonScrittoCioCheIlFileNonTiene_data() {
        // The field travels as an int and is turned back into a Campo by the test.
        QTest::addColumn<int>("campo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("motivo");
        // The first offending character is the one named: "ó" exists in Windows-1252, while "Ł"
        // does not.
        QTest::newRow("Polish town") << int(Campo::localita) << QStringLiteral("Łódź")
                                     << QStringLiteral("\"Località\" contiene il carattere \"Ł\"");
        QTest::newRow("Czech surname") << int(Campo::cognome) << QStringLiteral("Dvořák")
                                       << QStringLiteral("\"Cognome\" contiene il carattere \"ř\"");
        // A control character cannot be shown in a message, so its code point is given instead.
        QTest::newRow("escape in the address")
            << int(Campo::indirizzo) << QStringLiteral("Via Po \x1b[31m1")
            << QStringLiteral("\"Via - piazza\" contiene un carattere di controllo (U+001B)");
        QTest::newRow("NUL in the reason")
            << int(Campo::causale1) << QStringLiteral("Quota") + QChar(0)
            << QStringLiteral("\"Causale\" contiene un carattere di controllo (U+0000)");
    }
    void nonScrittoCioCheIlFileNonTiene() {
        QFETCH(int, campo);
        QFETCH(QString, valore);
        QFETCH(QString, motivo);
        avvia(true);
        const QString p = percorso(QStringLiteral("esistente.trv"));
        scrivi(p, scriviBollettino(vecchio()));
        Versamento v = pieno();
        v[Campo(campo)] = valore;
        impostaTutti(inf(), v);
        m_d->fileDaSalvare << p;
        // Hidden files are included, so a temporary file left by the refused save would make the
        // second listing differ.
        const QStringList file = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        azioneMenu(*m_w, "mnufsalvanome")->trigger();
        // The queued name is still unused: the slip is checked before the dialog is shown.
        QCOMPARE(m_d->richiesteFile, 0);
        QCOMPARE(m_d->testi().size(), 1);
        QVERIFY2(m_d->testi()[0].startsWith(QStringLiteral("Il bollettino non è stato salvato: ") +
                                            motivo),
                 qPrintable(m_d->testi()[0]));
        QCOMPARE(leggi(p), scriviBollettino(vecchio()));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), file);
    }

    // A menu takes the keyboard without the open box losing the focus: what is typed there is
    // saved all the same, and the box stays open for more typing.
    void ilMenuLeggeIlCampoAperto() {
        avvia(true);
        m_w->activateWindow();
        // Widgets get the keyboard focus only in an active window, so the typing below depends on
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        inf().chiudiCampoSenzaScrivere(); // the account number open since start-up
        impostaTutti(inf(), pieno());
        inf().apriCampo(Campo::nome);
        // The focus arrives through the event loop, so the check is repeated until it holds or
        // times out.
        QTRY_VERIFY(controllo<QLineEdit>(inf(), "Text8")->hasFocus());
        QTest::keyClicks(controllo<QLineEdit>(inf(), "Text8"), QStringLiteral("Lucia"));
        const QString p = percorso(QStringLiteral("aperto.trv"));
        m_d->fileDaSalvare << p;
        azioneMenu(*m_w, "mnufsalvanome")->trigger();
        // The saved name must be "Lucia" and not "NiccolòLucia": typing replaces the text that the
        // box shows when it opens.
        Versamento atteso = pieno();
        atteso[Campo::nome] = QStringLiteral("Lucia");
        QCOMPARE(leggi(p), scriviBollettino(atteso));
        // Saving reads the open box without closing it, so its text is still there afterwards.
        QVERIFY(controllo<QLineEdit>(inf(), "Text8")->isVisible());
        QCOMPARE(controllo<QLineEdit>(inf(), "Text8")->text(), QStringLiteral("Lucia"));
    }

    // Both end with the account number open on the value read, trimmed as the field holds it.
    void caricaEImporta_data() {
        QTest::addColumn<bool>("importa");
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QStringList>("campi");

        const QStringList v = valori(vecchio());
        // Spaces inside quotes reach the commands, since the reader keeps them; they are removed
        // when the values go into the slip. The CAP keeps its leading zeros because it is handled
        // as text.
        const QByteArray spazi = "\" 123 \"\r\n  456  \r\n" +
                                 QByteArray("\" c \"\r\n").repeated(8) + "\" 00100 \"\r\nc\r\n";
        const QStringList puliti = QStringList{"123", "456"} + QStringList(8, QStringLiteral("c")) +
                                   QStringList{"00100", "c"};
        QTest::newRow("carica, spazi tolti") << false << spazi << puliti;
        QTest::newRow("importa, spazi tolti") << true << spazi << puliti;
        // Only LF as line end, and no quotes. The first line gives three values, so 120 becomes
        // the amount and 50 its wording; the blank line is the empty second line of the payee.
        // With the other eight that makes twelve.
        QTest::newRow("importa da un altro programma")
            << true
            << QByteArray(
                   "12345678,120,50\nROSSI MARIO\n\nc1\nc2\nRossi\nMario\nVia A 1\n00100\nRoma\n")
            << QStringList{"12345678", "120",   "50",    "ROSSI MARIO", "",      "c1",
                           "c2",       "Rossi", "Mario", "Via A 1",     "00100", "Roma"};
    }
    void caricaEImporta() {
        QFETCH(bool, importa);
        QFETCH(QByteArray, dati);
        QFETCH(QStringList, campi);
        avvia();
        // The form starts full of other values, and with an unsaved 999 in the account-number box,
        // so anything the command fails to replace is noticed.
        impostaTutti(inf(), vecchio());
        controllo<QLineEdit>(inf(), "Text6")->setText(QStringLiteral("999"));
        const QString p = percorso(QStringLiteral("in.trv"));
        scrivi(p, dati);
        m_d->fileDaAprire << p;
        // The import goes through its button, which also checks the connection to the command;
        // loading is called directly.
        if (importa)
            controllo<QPushButton>(inf(), "Command2")->click();
        else
            comandi().carica();
        QCOMPARE(valori(inf().versamento()), campi);
        QCOMPARE(controllo<QLineEdit>(inf(), "Text6")->text(), campi.first());
        QCOMPARE(comandi().titoloFile, QStringLiteral("in.trv"));
        QVERIFY(m_d->messaggi.isEmpty());
    }

    // A file that is not a slip, or one that cannot be read, changes nothing on screen and
    // says which value does not fit; the whole file or nothing.
    void fileCheNonSonoBollettini_data() {
        QTest::addColumn<QByteArray>("dati"); // empty: no file at all
        QTest::addColumn<QString>("motivo");
        // A valid slip: three values, seven fillers and two more make twelve. Each row made with
        // con() spoils just one of them, so the message must name that one.
        const QByteArray buono = "\"123\"\r\n\"12,50\"\r\n\"dodici/50\"\r\n" +
                                 QByteArray("\"a\"\r\n").repeated(7) + "\"00100\"\r\n\"Roma\"\r\n";
        // `riga` counts from 1. Splitting at LF leaves the CR at the end of each line, so the new
        // line must bring its own. The last piece is empty, and joining restores the final LF.
        const auto con = [&buono](int riga, const QByteArray& valore) {
            QList<QByteArray> righe = buono.split('\n');
            righe[riga - 1] = "\"" + valore + "\"\r";
            return righe.join('\n');
        };
        QTest::newRow("non esiste") << QByteArray() << "il file non esiste.";
        // One value and then the end of the file: the second is the first one missing.
        QTest::newRow("ciao mondo") << QByteArray("ciao mondo\n")
                                    << "il file finisce prima del valore 2 di 12, o un valore è "
                                       "troppo lungo.";
        QTest::newRow("undici valori")
            << QByteArray("\"1\"\r\n").repeated(11) << "il file finisce prima del valore 12 di 12";
        // The header line alone has twelve names, so the number of values is right and the content
        // is what gives the file away.
        QTest::newRow("un .csv") << QByteArray("cognome,nome,indirizzo,cap,località,conto,"
                                               "importo,causale,a,b,c,d\nRossi,Mario\n")
                                 << "il valore 1 (numero di conto) «cognome» non va bene: vi "
                                    "vanno solo cifre, al massimo 12.";
        // The length is given because the text contains zero bytes, which would cut it short. In
        // Windows-1252 byte 89 is ‰, and the first value ends at the CR LF after PNG. The commas
        // supply enough values to get past the check on their number.
        QTest::newRow("byte di una figura")
            << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(",").repeated(12)
            << "il valore 1 (numero di conto) «‰PNG» non va bene";
        QTest::newRow("conto di tredici cifre")
            << con(1, "1234567890123") << "il valore 1 (numero di conto)";
        // The third character is the letter O, not a zero.
        QTest::newRow("importo con una lettera") << con(2, "12O,50") << "il valore 2 (importo)";
        QTest::newRow("importo con due virgole") << con(2, "1,2,3") << "il valore 2 (importo)";
        QTest::newRow("CAP di sei cifre") << con(11, "001000") << "il valore 11 (CAP)";
        // One character over the limit of 24; the message quotes the whole value.
        QTest::newRow("cognome troppo lungo") << con(8, QByteArray(25, 'x'))
                                              << "il valore 8 (cognome) «" + QString(25, u'x') +
                                                     "» non va bene: è più lungo di 24 caratteri.";
        QTest::newRow("carattere di controllo") << con(6, "a\tb") << "il valore 6 (causale)";
        // The text is valid UTF-8, so the file is read as such and "Ł" comes out right; it is then
        // refused because a slip file could not hold it. The literal is in two parts because the
        // "d" would otherwise be taken as a digit of the hexadecimal escape before it.
        QTest::newRow("fuori da Windows-1252") << con(12, "\xc5\x81\xc3\xb3"
                                                          "dz")
                                               << "il valore 12 (località) «Łódz»";
    }
    void fileCheNonSonoBollettini() {
        QFETCH(QByteArray, dati);
        QFETCH(QString, motivo);
        avvia();
        impostaTutti(inf(), vecchio());
        inf().apriCampo(Campo::importo);
        inf().casella(Campo::importo)->setText(QStringLiteral("77"));
        // Taken after the box has been opened and changed, so the comparison shows only what the
        // load does.
        const Versamento prima = inf().versamento();
        const QString p = percorso(QStringLiteral("x.trv"));
        if (!dati.isEmpty())
            scrivi(p, dati);
        m_d->fileDaAprire << p;
        comandi().carica();
        QCOMPARE(inf().versamento(), prima);
        QCOMPARE(inf().casella(Campo::importo)->text(), QStringLiteral("77")); // the open box stays as it was
        QVERIFY(inf().casella(Campo::importo)->isVisible());
        QCOMPARE(m_d->messaggi.size(), 1);
        const QString testo = m_d->messaggi.first().testo;
        // Both arguments go to a single arg() call, which replaces them in one pass, so a percent
        // sign in the path is not taken for a placeholder. The check is on the beginning, as some
        // reasons are given only in part.
        QVERIFY2(testo.startsWith(QStringLiteral("Il bollettino non è stato caricato dal file "
                                                 "\"%1\": %2")
                                      .arg(p, motivo)),
                 qPrintable(testo));
    }

    // A cancelled dialog ends the command without a word; a file that cannot be read is said
    // (loading and importing), as is a failed save. The names chosen stay.
    void fallimenti_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("caso");
        // Two commands with four cases each make eight rows; saving adds two of its own below.
        for (const char* comando : {"carica", "importa"})
            for (const char* caso : {"annullato", "cartella", "sparito", "grande"})
                QTest::addRow("%s %s", comando, caso) << comando << caso;
        QTest::newRow("salva annullato") << "salva"
                                         << "annullato";
        QTest::newRow("salva in una cartella che è un file") << "salva"
                                                             << "sottofile";
    }
    void fallimenti() {
        QFETCH(QString, comando);
        QFETCH(QString, caso);
        avvia();
        impostaTutti(inf(), vecchio());
        controllo<QLineEdit>(inf(), "Text6")->setText(QStringLiteral("999"));
        comandi().fileCorrente = QStringLiteral("prima");
        comandi().titoloFile = QStringLiteral("prima");

        QString p = percorso(QStringLiteral("f.trv"));
        if (caso == "cartella") {
            QVERIFY(QDir().mkdir(p));
        } else if (caso == "sparito") {
            scrivi(p, VUOTO);
            // The file exists while the dialog is open and is gone when the command tries to read
            // it. The path is copied into the lambda, which runs after this block has ended.
            m_d->allaChiusura = [p] { QFile::remove(p); };
        } else if (caso == "grande") {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(100 * 1024 * 1024));
        } else if (caso == "sottofile") {
            scrivi(p, QByteArray("file"));
            p += QStringLiteral("/b.trv");
        }
        // With nothing queued, the scripted dialog counts as cancelled.
        if (caso != "annullato")
            (comando == "salva" ? m_d->fileDaSalvare : m_d->fileDaAprire) << p;

        if (comando == "carica")
            comandi().carica();
        else if (comando == "importa")
            controllo<QPushButton>(inf(), "Command2")->click();
        else
            comandi().salvaConNome();

        QCOMPARE(m_d->richiesteFile, 1);
        QCOMPARE(inf().versamento(), vecchio());
        // Nothing on screen changes, the open account-number box included.
        QCOMPARE(controllo<QLineEdit>(inf(), "Text6")->text(), QStringLiteral("999"));
        // The chosen name is kept even if the file then cannot be read or written; only a
        // cancelled dialog leaves the old one.
        QCOMPARE(comandi().fileCorrente, caso == "annullato" ? QStringLiteral("prima") : p);
        if (comando != "salva" && caso != "annullato") {
            QCOMPARE(m_d->messaggi.size(), 1);
            QVERIFY2(
                m_d->messaggi.first().testo.startsWith(
                    QStringLiteral("Il bollettino non è stato caricato dal file \"%1\": ").arg(p)),
                qPrintable(m_d->messaggi.first().testo));
        } else if (comando == "salva" && caso != "annullato") {
            // The one exception: a save that fails says so, naming the file and the reason,
            // or the user would believe the slip safe.
            QCOMPARE(m_d->messaggi.size(), 1);
            const DialoghiProva::Messaggio& m = m_d->messaggi.first();
            QCOMPARE(m.tipo, QStringLiteral("avviso"));
            QCOMPARE(m.titolo, QStringLiteral("ATTENZIONE"));
            QVERIFY2(m.testo.startsWith(
                         QStringLiteral("Il bollettino non è stato salvato nel file \"%1\".\n\n")
                             .arg(p)),
                     qPrintable(m.testo));
            // The fixed wording around the path is 48 characters long, so more than the path plus
            // 50 means that at least three characters of reason follow.
            QVERIFY2(m.testo.size() > p.size() + 50, "no reason given");
        } else {
            QVERIFY(m_d->messaggi.isEmpty());
        }
        QCOMPARE(m_d->beep_, 0);
    }

    // Another program may write its slip files in UTF-8: a file with the byte-order mark, or
    // whose values are valid UTF-8 beyond ASCII, is read as UTF-8; the rest as Windows-1252.
    void codificaDelFile_data() {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QStringList>("attesi");
        const QByteArray bom("\xEF\xBB\xBF");
        // The same word in both encodings: à is C3 A0 in UTF-8 and E0 in Windows-1252. E0 followed
        // by a quote is not valid UTF-8, which is how the second form is told from the first.
        const QByteArray cittaUtf8("\"Citt\xC3\xA0\"\r\n"), cittaCp1252("\"Citt\xE0\"\r\n");
        const QStringList citta{QStringLiteral("Città")};
        QTest::newRow("UTF-8") << cittaUtf8 + Z9 + "\"Forl\xC3\xAC\"\r\n\"\xE2\x82\xAC 5\"\r\n"
                               << citta + z9 + QStringList{"Forlì", "€ 5"};
        QTest::newRow("Windows-1252") << cittaCp1252 + Z9 + "\"\x80 5\"\r\n\"\"\r\n"
                                      << citta + z9 + QStringList{"€ 5", ""};
        // The mark must be removed before the values are split, or the first quote would not be
        // the first character of its value.
        QTest::newRow("byte-order mark, only ASCII")
            << bom + "\"12345\"\r\n" + Z9 + "a\r\nb\r\n"
            << QStringList{"12345"} + z9 + QStringList{"a", "b"};
        QTest::newRow("byte-order mark and accents") << bom + cittaUtf8 + Z9 + "a\r\nb\r\n"
                                                     << citta + z9 + QStringList{"a", "b"};
        // One value that is not UTF-8 makes the whole file Windows-1252.
        QTest::newRow("UTF-8 and Windows-1252 mixed")
            << cittaUtf8 + Z9 + cittaCp1252 + "b\r\n"
            << QStringList{QStringLiteral("CittÃ\u00a0")} + z9 + citta + QStringList{"b"};
        // A file that ends early hands over nothing.
        QTest::newRow("UTF-8, ends early") << cittaUtf8 + "\"x\"\r\n" << QStringList();
    }
    void codificaDelFile() {
        QFETCH(QByteArray, dati);
        QFETCH(QStringList, attesi);
        const QString p = percorso(QStringLiteral("altro.trv"));
        scrivi(p, dati);
        QStringList letti;
        // A value near the end can change how the first one is decoded, as in the mixed row, so
        // the callback can be called only after all twelve have been read.
        const Esito esito =
            leggiBollettino(p, [&letti](Campo, const QString& valore) { letti << valore; });
        // A row expects either twelve values and success, or none and failure.
        QCOMPARE(bool(esito), attesi.size() == NUM_CAMPI);
        QCOMPARE(letti, attesi);
    }

    // "Nuovo bollettino", loading and importing close an open edit box without writing its text
    // back: the slip shows what was cleared or read, and the amount agrees with its words. The
    // account-number box opens again on the new slip's number.
    void comandoConCampoAperto_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<Campo>("campo");
        // What the box holds once it is closed. A closed amount box keeps the typed 99, though
        // hidden; the account-number box has been reopened empty, so nothing is left in it.
        QTest::addColumn<QString>("restaNellaCasella");
        QTest::newRow("nuovo") << "nuovo" << Campo::importo << "99";
        QTest::newRow("carica") << "carica" << Campo::importo << "99";
        QTest::newRow("importa") << "importa" << Campo::importo << "99";
        QTest::newRow("nuovo, conto aperto all'avvio") << "nuovo" << Campo::conto << "";
    }
    void comandoConCampoAperto() {
        QFETCH(QString, comando);
        QFETCH(Campo, campo);
        QFETCH(QString, restaNellaCasella);
        avvia();
        const QString p = percorso(QStringLiteral("b.trv"));
        scrivi(p, scriviBollettino(pieno()));
        m_d->fileDaAprire << p;
        QVERIFY(QTest::qWaitForWindowActive(finestra()));
        QLineEdit* casella = inf().casella(campo);
        // The account-number box is already open after start-up, so it is not opened again; the
        // test only waits until it has the focus.
        if (campo == Campo::conto) {
            impostaTutti(inf(), pieno());
            QTRY_COMPARE(QApplication::focusWidget(), casella); // as start-up leaves it
        } else {
            inf().apriCampo(campo);
        }
        QTest::keyClicks(casella, QStringLiteral("99"));
        // The wording follows the typing at once. This confirms that the slip had already changed
        // before the command ran, so the command has to undo more than the text in the box.
        if (campo == Campo::importo)
            QCOMPARE(inf().campo(Campo::importoLettere), QStringLiteral("novantanove/00"));

        if (comando == "nuovo")
            comandi().nuovo();
        else if (comando == "carica")
            comandi().carica();
        else
            controllo<QPushButton>(inf(), "Command2")->click();
        // The user moves on: nothing comes back from the closed box.
        controllo<QListView>(inf(), "lstElenco")->setFocus(Qt::MouseFocusReason);
        QVERIFY(!casella->isVisible());
        QCOMPARE(casella->text(), restaNellaCasella);
        const Versamento atteso = comando == "nuovo" ? Versamento{} : pieno();
        QCOMPARE(inf().versamento(), atteso);
    }

    // After the three commands the account number is open with the focus, as at start-up, from
    // wherever the user was: in another field, or on a print button (where Space would print).
    void fuocoDopoIComandi_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("prima");
        for (const char* comando : {"nuovo", "carica", "importa"})
            for (const char* prima : {"importo aperto", "bottone di stampa", "conto aperto"})
                QTest::addRow("%s, da %s", comando, prima) << comando << prima;
        QTest::newRow("nuovo dal menu") << "menu"
                                        << "bottone di stampa";
    }
    void fuocoDopoIComandi() {
        QFETCH(QString, comando);
        QFETCH(QString, prima);
        // Only the menu row needs the main window; the others run on the bare form.
        avvia(comando == "menu");
        const QString p = percorso(QStringLiteral("b.trv"));
        scrivi(p, scriviBollettino(pieno()));
        m_d->fileDaAprire << p;
        QVERIFY(QTest::qWaitForWindowActive(finestra()));
        impostaTutti(inf(), vecchio());
        if (prima == "importo aperto") {
            inf().apriCampo(Campo::importo);
        } else if (prima == "bottone di stampa") {
            // Return in the town box, the last field, moves the focus to the print button. This
            // reaches that state as a user would.
            inf().apriCampo(Campo::localita);
            QTest::keyClick(controllo<QLineEdit>(inf(), "Text11"), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), controllo<QPushButton>(inf(), "Command3"));
        }
        // Set up before the command, so a click caused by the command itself would be counted as
        // well as one caused by the keys below.
        QSignalSpy stampa(controllo<QPushButton>(inf(), "Command3"), &QPushButton::clicked);

        if (comando == "nuovo")
            comandi().nuovo();
        else if (comando == "carica")
            comandi().carica();
        else if (comando == "importa")
            controllo<QPushButton>(inf(), "Command2")->click();
        else
            azioneMenu(*m_w, "mnufnuovo")->trigger();

        const QString conto =
            comando == "carica" || comando == "importa" ? pieno()[Campo::conto] : QString();
        QTRY_COMPARE(QApplication::focusWidget(), controllo<QLineEdit>(inf(), "Text6"));
        QVERIFY(controllo<QLineEdit>(inf(), "Text6")->isVisible());
        QCOMPARE(controllo<QLineEdit>(inf(), "Text6")->text(), conto);
        // The whole number is selected, so the first key typed replaces it. After "nuovo" both
        // text and selection are empty.
        QCOMPARE(controllo<QLineEdit>(inf(), "Text6")->selectedText(), conto);
        // casella() can return null for a field, so the pointer is tested first. Every other box
        // must be closed.
        for (int i = 0; i < NUM_CAMPI; ++i)
            if (QLineEdit* box = inf().casella(static_cast<Campo>(i));
                box && box != controllo<QLineEdit>(inf(), "Text6"))
                QVERIFY2(!box->isVisible(), qPrintable(box->objectName()));
        // The status line must show the hint of the account number, not that of the field the user
        // came from.
        QCOMPARE(statoDi(), QString::fromUtf16(datiCampo(Campo::conto).suggerimento));
        // The keys go where the user expects them: into the account number, not to a button.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42 "));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(inf().campo(Campo::conto), QStringLiteral("42"));
        QCOMPARE(stampa.count(), 0);
    }

    // The file dialogs open in the user's documents the first time, then where the last slip
    // file was chosen, also in a later run; the setting lives in the configuration folder.
    void cartellaDeiDialoghi() {
        QTemporaryDir casa;
        QVERIFY(casa.isValid());
        const QString config = casa.filePath(QStringLiteral("config"));
        const QString documenti = casa.filePath(QStringLiteral("Documenti"));
        QVERIFY(QDir().mkpath(documenti));
        QVERIFY(QDir().mkpath(config));
        // On Linux, QStandardPaths finds the documents folder through this file in the
        // configuration folder, so the test can point it to a directory of its own.
        scrivi(config + QStringLiteral("/user-dirs.dirs"),
               "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documenti) + "\"\n");
        const QByteArray configPrima = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        // Needed besides the variable: initTestCase() has already set an explicit path for the
        // settings, and that path takes precedence.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        // A failing check returns early, so the restoring is tied to leaving the function by
        // whatever way.
        const auto ripristina = qScopeGuard([&] {
            qputenv("XDG_CONFIG_HOME", configPrima);
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        });
        // Makes sure that the redirection works before anything below depends on it.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documenti);

        avvia();
        impostaTutti(inf(), pieno());
        const QString altrove = percorso(QStringLiteral("lavoro"));
        QVERIFY(QDir().mkpath(altrove));
        m_d->fileDaSalvare << altrove + QStringLiteral("/a.trv");
        comandi().salvaConNome();
        // An empty name stands for a cancelled dialog.
        m_d->fileDaAprire << QString(); // cancelled: the folder stays
        comandi().carica();
        // The folder with which each dialog was opened: the documents for the first, then the
        // folder of the file just saved.
        QCOMPARE(m_d->cartelle, (QStringList{documenti, altrove}));
        // Each dialog bears its command's name (the desktop's chooser shows no other).
        QCOMPARE(m_d->titoliFile, (QStringList{QStringLiteral("Salva bollettino con nome"),
                                               QStringLiteral("Carica bollettino")}));

        chiudi();
        // The dialogs are new, so their list of folders is empty again: the one entry expected
        // below comes from the stored setting and not from memory.
        avviaDiNuovo();
        controllo<QPushButton>(inf(), "Command2")->click();
        QCOMPARE(m_d->cartelle, QStringList{altrove});
        QVERIFY(QFile::exists(config + QStringLiteral("/tarvessi/tarvessi.conf")));
        // The settings must not end up as an .ini file in the data directory.
        QCOMPARE(restiNellaCartella(m_dir->path(), {"lavoro"}).filter(".ini"), QStringList());

        // A folder that has gone since: the documents again.
        QVERIFY(QDir(altrove).removeRecursively());
        controllo<QPushButton>(inf(), "Command2")->click();
        // The list goes on from the previous click: the first entry is that of the earlier dialog,
        // the second that of the one opened after the folder was deleted.
        QCOMPARE(m_d->cartelle, (QStringList{altrove, documenti}));
    }
};

// Creates the application object that the widgets need and runs the private slots as tests. The
// .moc file is included after it because the class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TstFileBollettino)
#include "tst_filebollettino.moc"
