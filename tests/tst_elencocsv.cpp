// The lists to and from spreadsheet files: reading CSV as spreadsheets write it, matching the
// header, the plan of an import, writing it as one operation, the limit, and the round trip
// through an export.

#include "archives/elencocsv.h"
#include "cartelladati.h"
#include "recordarchivi.h"
#include "storage/contatori.h"
#include "storage/csv.h"
#include "storage/percorsi.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

using namespace recordarchivi;

namespace {

// Rows read, one text each: "line|field|field" or "line!error".
QStringList descrivi(const TabellaCsv& t) {
    QStringList righe;
    for (const RigaCsv& r : t.righe)
        righe << (r.errore.isEmpty() ? QString::number(r.linea) + u'|' + r.campi.join(u'|')
                                     : QString::number(r.linea) + u'!' + r.errore);
    return righe;
}

QStringList descrivi(const QList<RigaScartata>& scartate) {
    QStringList s;
    for (const RigaScartata& r : scartate)
        s << QStringLiteral("%1: %2").arg(r.linea).arg(r.motivo);
    return s;
}

QByteArray unisci(const QList<QByteArray>& record) {
    QByteArray b;
    for (const QByteArray& r : record)
        b += r;
    return b;
}

// A field in Windows-1252 as the archive stores it (the fixtures' f() takes Latin-1 only).
QByteArray cp(const QString& testo, int larghezza) {
    QByteArray b;
    for (QChar c : testo)
        b += c == u'€' ? '\x80' : c == u'Œ' ? '\x8C' : char(c.unicode());
    return b.leftJustified(larghezza, ' ');
}

const QString APERTE = QStringLiteral("virgolette aperte e mai chiuse");
const QString DOPO = QStringLiteral("testo dopo le virgolette che chiudono un valore");

} // namespace

class TstElencoCsv : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaDati> m_dir;

private slots:
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
        sondaArchivi = {};
    }
    void cleanup() { sondaArchivi = {}; }

    void formeCsv_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("separatore");
        QTest::addColumn<QStringList>("righe");

        QTest::newRow("punto e virgola, CR LF")
            << QByteArray("cognome;nome\r\nRossi;Mario\r\n") << ";"
            << QStringList{"1|cognome|nome", "2|Rossi|Mario"};
        QTest::newRow("virgola, LF, senza fine riga in fondo")
            << QByteArray("cognome,nome\nRossi,Mario") << ","
            << QStringList{"1|cognome|nome", "2|Rossi|Mario"};
        QTest::newRow("solo CR") << QByteArray("a;b\rc;d\r") << ";"
                                 << QStringList{"1|a|b", "2|c|d"};
        QTest::newRow("separatori e virgolette tra virgolette")
            << QByteArray("a,b\n\"Via Roma, 1\",\"detto \"\"Mimmo\"\"; sì\"\n") << ","
            << QStringList{"1|a|b", "2|Via Roma, 1|detto \"Mimmo\"; sì"};
        QTest::newRow("a capo tra virgolette: le righe dopo restano contate")
            << QByteArray("a;b\r\n\"prima\r\nseconda\";x\r\nc;d\r\n") << ";"
            << QStringList{"1|a|b", "2|prima\r\nseconda|x", "4|c|d"};
        QTest::newRow("righe vuote e righe di soli separatori saltate")
            << QByteArray("\r\na;b\r\n\r\n;;\r\n  ;\r\nc;d\r\n") << ";"
            << QStringList{"2|a|b", "6|c|d"};
        QTest::newRow("marca UTF-8") << QByteArray("\xEF\xBB\xBF"
                                                   "località;x\nCittà;€\n")
                                     << ";" << QStringList{"1|località|x", "2|Città|€"};
        QTest::newRow("UTF-8 senza marca")
            << QByteArray("a;b\nNiccolò;Ω\n") << ";" << QStringList{"1|a|b", "2|Niccolò|Ω"};
        QTest::newRow("Windows-1252") << QByteArray("a;b\nNiccol\xF2;\x80 5\n") << ";"
                                      << QStringList{"1|a|b", "2|Niccolò|€ 5"};
        QTest::newRow("virgola nell'intestazione tra virgolette non conta")
            << QByteArray("\"a,b\";c\n1;2\n") << ";" << QStringList{"1|a,b|c", "2|1|2"};
        QTest::newRow("spazi prima delle virgolette, campo vuoto in fondo")
            << QByteArray("a;b;c\n x ; \"y;z\" ;\n") << ";" << QStringList{"1|a|b|c", "2| x |y;z|"};
        QTest::newRow("virgolette mai chiuse: solo quella riga persa")
            << QByteArray("a;b\n\"Rossi;Mario\nBianchi;Anna\n") << ";"
            << QStringList{"1|a|b", "2!" + APERTE, "3|Bianchi|Anna"};
        QTest::newRow("testo dopo le virgolette di chiusura")
            << QByteArray("a;b\n\"Rossi\"x;Mario\nBianchi;Anna\n") << ";"
            << QStringList{"1|a|b", "2!" + DOPO, "3|Bianchi|Anna"};
    }
    void formeCsv() {
        QFETCH(QByteArray, file);
        QFETCH(QString, separatore);
        QFETCH(QStringList, righe);
        const TabellaCsv t = leggiCsv(decodificaTesto(file));
        QCOMPARE(QString(t.separatore), separatore);
        QCOMPARE(descrivi(t), righe);
    }

    // What we write, spreadsheets and our own reader read back field for field.
    void scritturaCsv() {
        const QList<QStringList> righe = {{"cognome", "nome"},
                                          {"D'Amico", "Anna; \"Nina\""},
                                          {" spazio", "a,b"},
                                          {"due\r\nrighe", ""}};
        const QByteArray scritto = scriviCsv(righe);
        QCOMPARE(scritto.left(3), QByteArray("\xEF\xBB\xBF"));
        QCOMPARE(scritto.mid(3), QByteArray("cognome;nome\r\n"
                                            "D'Amico;\"Anna; \"\"Nina\"\"\"\r\n"
                                            "\" spazio\";\"a,b\"\r\n"
                                            "\"due\r\nrighe\";\r\n"));
        const TabellaCsv t = leggiCsv(decodificaTesto(scritto));
        QCOMPARE(t.righe.size(), righe.size());
        for (qsizetype i = 0; i < righe.size(); ++i)
            QCOMPARE(t.righe[i].campi, righe[i]);
    }

    // Payer files of several shapes against an empty archive: the records that would be
    // appended, the refused rows and the columns left unused.
    void pianoEsecutori_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("nuovi");
        QTest::addColumn<QStringList>("scartate");
        QTest::addColumn<QStringList>("ignorate");

        QTest::newRow("tutte le colonne") << QByteArray("cognome;nome;indirizzo;cap;località\n"
                                                        "Rossi;Mario;Via Roma 1;00100;Roma\n")
                                          << esec("Rossi", "Mario", "Via Roma 1", "00100", "Roma")
                                          << QStringList{} << QStringList{};
        QTest::newRow("nomi senza maiuscole né accenti, via e comune, altro ordine")
            << QByteArray("COMUNE,Via,Cognome,C.A.P.,NOME\n\"Roma\",Via Po 3,Bianchi,10124,Anna\n")
            << esec("Bianchi", "Anna", "Via Po 3", "10124", "Roma") << QStringList{}
            << QStringList{};
        QTest::newRow("colonne mancanti e in più, righe corte")
            << QByteArray("Cognome;Telefono;Nome;E-mail\nRossi;06 123;Mario;m@x.it\nVerdi\n")
            << esec("Rossi", "Mario") + esec("Verdi") << QStringList{}
            << QStringList{"Telefono", "E-mail"};
        QTest::newRow("valori più lunghi dei campi, spazi e a capo")
            << QByteArray(
                   "cognome;nome;località\n"
                   "  Abcdefghijklmnopqrstuvwxyz  ;\"Anna\nMaria\";Sant'Angelo di Piove di Sacco\n")
            << esec("Abcdefghijklmnopqrstuvwx", "Anna Maria", "", "", "Sant'Angelo di Pio")
            << QStringList{} << QStringList{};
        QTest::newRow("chiave mancante, riga illeggibile, chiave ripetuta nel file")
            << QByteArray("cognome;nome\n;Mario\n   ;Luca\nRossi;Mario\n\"Neri;x\nrossi;Mario\n"
                          "Rossi;Mario\nRossi;\n")
            << esec("Rossi", "Mario") + esec("rossi", "Mario") + esec("Rossi")
            << QStringList{"2: manca il cognome", "3: manca il cognome",
                           "5: riga illeggibile: " + APERTE,
                           "7: la stessa voce è già alla riga 4 del file"}
            << QStringList{};
        QTest::newRow("chiave uguale solo dopo il taglio al campo")
            << QByteArray("cognome\nAbcdefghijklmnopqrstuvwxyz\nAbcdefghijklmnopqrstuvwxAB\n")
            << esec("Abcdefghijklmnopqrstuvwx")
            << QStringList{"3: la stessa voce è già alla riga 2 del file"} << QStringList{};
    }
    void pianoEsecutori() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, nuovi);
        QFETCH(QStringList, scartate);
        QFETCH(QStringList, ignorate);
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::esecutori, file, piano));
        QCOMPARE(unisci(piano.nuovi), nuovi);
        QVERIFY(piano.esistenti.isEmpty());
        QCOMPARE(descrivi(piano.scartate), scartate);
        QCOMPARE(piano.colonneIgnorate, ignorate);
        // Preparing writes nothing.
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), QByteArray("<assente>"));
    }

    void fileRifiutatiInteri_data() {
        QTest::addColumn<int>("archivio");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("vuoto") << int(Archivio::esecutori) << QByteArray("\r\n;;\r\n")
                               << "Il file è vuoto.";
        QTest::newRow("senza la colonna del cognome")
            << int(Archivio::esecutori) << QByteArray("nome;cap\nMario;00100\n")
            << "Nella prima riga del file manca la colonna \"cognome\". La prima riga deve dare "
               "i nomi delle colonne: cognome, nome, indirizzo, cap, località.";
        QTest::newRow("causali senza intestazione")
            << int(Archivio::causali) << QByteArray("Tassa rifiuti;anno 2024\n")
            << "Nella prima riga del file manca la colonna \"causale1\". La prima riga deve "
               "dare i nomi delle colonne: causale1, causale2.";
    }
    void fileRifiutatiInteri() {
        QFETCH(int, archivio);
        QFETCH(QByteArray, file);
        QFETCH(QString, motivo);
        PianoImportazione piano;
        const Esito e = preparaImportazione(Archivio(archivio), file, piano);
        QVERIFY(!e);
        QCOMPARE(e.motivo, motivo);
    }

    void anteprimaSegnaCaratteri() {
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::intestati,
                                    QByteArray("intestato1;conto\n"
                                               "Ελλάς Onlus;1234567890123\n"),
                                    piano));
        QCOMPARE(piano.anteprima.size(), 1);
        const RigaAnteprima& r = piano.anteprima.front();
        QCOMPARE(r.linea, 2);
        QCOMPARE(r.valori, (QStringList{"123456789012", "????? Onlus", ""}));
        QCOMPARE(r.segnati, (QList<QList<int>>{{}, {0, 1, 2, 3, 4}, {}}));
        QCOMPARE(unisci(piano.nuovi), inte("123456789012", "????? Onlus"));
    }

    // Entries whose key is in the archive: replaced or kept as chosen; the new ones go at the
    // end in file order; the counter follows.
    void voceEsistente_data() {
        QTest::addColumn<bool>("sostituisci");
        QTest::newRow("sostituisci") << true;
        QTest::newRow("mantieni") << false;
    }
    void voceEsistente() {
        QFETCH(bool, sostituisci);
        scriviFile(NOME_ARCHCAUSALI, caus("Tassa rifiuti", "2023") + caus("Bollo", "auto"));
        scriviFile(NOME_IMPOST, impost(0, 0, 2));
        nCausali = 2;
        PianoImportazione piano;
        QVERIFY(preparaImportazione(
            Archivio::causali, QByteArray("causale1;causale2\nAcqua;2024\nTassa rifiuti;2024\n"),
            piano));
        QCOMPARE(piano.nuovi.size(), 1);
        QCOMPARE(piano.esistenti.size(), 1);
        QCOMPARE(piano.esistenti.front().first, 1);
        QVERIFY(piano.anteprima[1].esistente);

        const EsitoImportazione esito =
            eseguiImportazione(piano, sostituisci ? Doppioni::sostituisci : Doppioni::mantieni);
        QCOMPARE(esito.stato, EsitoImportazione::fatta);
        QCOMPARE(esito.aggiunte, 1);
        QCOMPARE(esito.sostituite, sostituisci ? 1 : 0);
        QCOMPARE(contenuto(NOME_ARCHCAUSALI), caus("Tassa rifiuti", sostituisci ? "2024" : "2023") +
                                                  caus("Bollo", "auto") + caus("Acqua", "2024"));
        QCOMPARE(contenuto(NOME_IMPOST), impost(0, 0, 3));
        QCOMPARE(nCausali, qint16(3));
        QVERIFY(!QFile::exists(percorsoFile(NOME_CANC)));
    }

    // A failure at any step leaves archive, "impost" and counter as they were, byte for byte,
    // records beyond the counter included.
    void tuttoONiente_data() {
        QTest::addColumn<int>("passo");
        QTest::newRow("rinomina di canc") << int(PassoArchivio::rinominaCanc);
        QTest::newRow("scrittura del contatore") << int(PassoArchivio::scriviContatore);
    }
    void tuttoONiente() {
        QFETCH(int, passo);
        const QByteArray archivio = esec("Rossi", "Mario") + esec("Bianchi") + esec("Vecchio");
        scriviFile(NOME_ARCHESECUTORI, archivio);
        scriviFile(NOME_IMPOST, impost(2, 0, 0));
        nEsecutori = 2;
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::esecutori,
                                    QByteArray("cognome;nome\nVerdi;Ugo\nRossi;Mario;x\n"), piano));
        sondaArchivi = [passo](PassoArchivio p) { return int(p) != passo; };
        const EsitoImportazione esito = eseguiImportazione(piano, Doppioni::sostituisci);
        QCOMPARE(esito.stato, EsitoImportazione::nonFatta);
        QCOMPARE(esito.motivo, QStringLiteral("errore simulato"));
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), archivio);
        QCOMPARE(contenuto(NOME_IMPOST), impost(2, 0, 0));
        QCOMPARE(nEsecutori, qint16(2));
        QVERIFY(!QFile::exists(percorsoFile(NOME_CANC)));
    }

    // With no archive file before, a failed counter leaves no archive file after.
    void tuttoONienteSenzaArchivio() {
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::intestati, QByteArray("intestato1\nACI\n"), piano));
        sondaArchivi = [](PassoArchivio p) { return p != PassoArchivio::scriviContatore; };
        QCOMPARE(eseguiImportazione(piano, Doppioni::mantieni).stato, EsitoImportazione::nonFatta);
        QVERIFY(!QFile::exists(percorsoFile(NOME_ARCHINTESTATI)));
        QCOMPARE(nIntestati, qint16(0));
    }

    void archivioCambiatoDopoIlPiano() {
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::causali, QByteArray("causale1\nAcqua\n"), piano));
        // A save in between, by this copy or another: the archive and its counter on disk move.
        scriviFile(NOME_ARCHCAUSALI, caus("Luce"));
        scriviFile(NOME_IMPOST, impost(0, 0, 1));
        QCOMPARE(eseguiImportazione(piano, Doppioni::mantieni).stato, EsitoImportazione::nonFatta);
        QCOMPARE(contenuto(NOME_ARCHCAUSALI), caus("Luce"));
        QCOMPARE(contenuto(NOME_IMPOST), impost(0, 0, 1));
    }

    // The limit counts only the new entries; entries already in the list take no new place.
    void limite() {
        // As long on disk as the counter says: blank records after the first.
        const QByteArray pieno = caus("Acqua") + caus({}).repeated(MAX_VOCI - 3);
        scriviFile(NOME_ARCHCAUSALI, pieno);
        scriviFile(NOME_IMPOST, impost(0, 0, MAX_VOCI - 2));
        nCausali = MAX_VOCI - 2;
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio::causali,
                                    QByteArray("causale1\nAcqua\nGas\nLuce\nTelefono\n"), piano));
        QCOMPARE(piano.nuovi.size(), 3);
        QCOMPARE(piano.esistenti.size(), 1);
        QCOMPARE(piano.postiLiberi(), 2);
        QVERIFY(piano.troppe());
        QCOMPARE(eseguiImportazione(piano, Doppioni::mantieni).stato, EsitoImportazione::nonFatta);
        QCOMPARE(contenuto(NOME_ARCHCAUSALI), pieno);
        QCOMPARE(nCausali, qint16(MAX_VOCI - 2));

        QVERIFY(preparaImportazione(Archivio::causali, QByteArray("causale1\nAcqua\nGas\nLuce\n"),
                                    piano));
        QVERIFY(!piano.troppe());
        QCOMPARE(eseguiImportazione(piano, Doppioni::mantieni).stato, EsitoImportazione::fatta);
        QCOMPARE(nCausali, qint16(MAX_VOCI));
        QCOMPARE(contenuto(NOME_IMPOST), impost(0, 0, MAX_VOCI));
    }

    void esportazione() {
        scriviFile(NOME_ARCHESECUTORI,
                   esec("Zanetti", "Luca", "Via Po 3", "10124", "Torino") + esec("D'Amico"));
        nEsecutori = 2;
        QByteArray scritto;
        QVERIFY(contenutoEsportazione(Archivio::esecutori, scritto));
        QCOMPARE(scritto, QByteArray("\xEF\xBB\xBF"
                                     "cognome;nome;indirizzo;cap;località\r\n"
                                     "Zanetti;Luca;Via Po 3;10124;Torino\r\n"
                                     "D'Amico;;;;\r\n"));
        nIntestati = 0; // an empty list gives a sheet with the header alone
        QVERIFY(contenutoEsportazione(Archivio::intestati, scritto));
        QCOMPARE(scritto, QByteArray("\xEF\xBB\xBF"
                                     "conto;intestato1;intestato2\r\n"));
        QVERIFY(!QFile::exists(percorsoFile(NOME_ARCHINTESTATI)));
    }

    // Exported and imported into an empty archive, every archive comes back byte for byte:
    // record order, separators and quotes inside values, characters beyond ASCII.
    void andataERitorno_data() {
        QTest::addColumn<int>("archivio");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("esecutori")
            << int(Archivio::esecutori)
            << esec("Zanetti", "Luca", "Via Po, 3", "10124", "Torino") + esec("Rossi") +
                   cp(QStringLiteral("Niccolò"), 24) + cp(QStringLiteral("Œdipe \"Edo\""), 24) +
                   cp(QStringLiteral("Via €; 1"), 24) + cp("00100", 5) +
                   cp(QStringLiteral("Città"), 18) + esec("Abate", "Anna");
        QTest::newRow("intestati")
            << int(Archivio::intestati)
            << inte("123456789012", "Comune di Roma", "Tributi; TARI") + inte("", "ACI");
        QTest::newRow("causali") << int(Archivio::causali)
                                 << caus("Quota 2025", "socio \"ordinario\"") + caus("Gas");
    }
    void andataERitorno() {
        QFETCH(int, archivio);
        QFETCH(QByteArray, record);
        const DescrizioneArchivio& d = descrizione(Archivio(archivio));
        scriviFile(d.nomeFile, record);
        contatore(d) = qint16(record.size() / d.lunghezzaRecord);
        QByteArray esportato;
        QVERIFY(contenutoEsportazione(Archivio(archivio), esportato));

        QVERIFY(QFile::remove(percorsoFile(d.nomeFile)));
        contatore(d) = 0;
        PianoImportazione piano;
        QVERIFY(preparaImportazione(Archivio(archivio), esportato, piano));
        QVERIFY(piano.scartate.isEmpty());
        QCOMPARE(eseguiImportazione(piano, Doppioni::mantieni).stato, EsitoImportazione::fatta);
        QCOMPARE(contenuto(d.nomeFile), record);
        QCOMPARE(contatore(d), qint16(record.size() / d.lunghezzaRecord));
    }
};

QTEST_GUILESS_MAIN(TstElencoCsv)
#include "tst_elencocsv.moc"
