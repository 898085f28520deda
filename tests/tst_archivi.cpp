// The archive files, their counters and the safe rebuild, without windows.

#include "archives/archivio.h"
#include "archives/elenco.h"
#include "cartelladati.h"
#include "recordarchivi.h"
#include "storage/contatori.h"
#include "storage/disco.h"
#include "storage/ordinealfabetico.h"
#include "storage/percorsi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/stat.h>

namespace {

// Expected bytes are written out here by hand, independently of the code that writes records:
// Latin-1 equals Windows-1252 for every character these tests use.
using namespace recordarchivi;

// The payer list's order as it is defined: the alphabetical keys first, then the characters.
// The list compares the two texts' key bytes as it walks them (archives/elenco.cpp); the tests
// hold it to this.
bool precedeAlfabeticamente(const QString& a, const QString& b) {
    const int primo = chiaveAlfabetica(a).compare(chiaveAlfabetica(b));
    return primo != 0 ? primo < 0 : a < b;
}

Versamento slipEsec(const QString& cognome, const QString& nome, const QString& indirizzo = {},
                    const QString& cap = {}, const QString& localita = {}) {
    Versamento v;
    v[Campo::cognome] = cognome;
    v[Campo::nome] = nome;
    v[Campo::indirizzo] = indirizzo;
    v[Campo::cap] = cap;
    v[Campo::localita] = localita;
    v[Campo::importo] = QStringLiteral("12,50"); // fields of other archives play no part
    return v;
}
Versamento slipInte(const QString& conto, const QString& riga1, const QString& riga2 = {}) {
    Versamento v;
    v[Campo::conto] = conto;
    v[Campo::intestato1] = riga1;
    v[Campo::intestato2] = riga2;
    return v;
}
Versamento slipCaus(const QString& riga1, const QString& riga2 = {}) {
    Versamento v;
    v[Campo::causale1] = riga1;
    v[Campo::causale2] = riga2;
    return v;
}

// Puts the three archives and "impost" in place and the counters in memory, as start-up would.
void prepara(const QByteArray& e, qint16 ne, const QByteArray& i, qint16 ni, const QByteArray& c,
             qint16 nc) {
    scriviFile(NOME_ARCHESECUTORI, e);
    scriviFile(NOME_ARCHINTESTATI, i);
    scriviFile(NOME_ARCHCAUSALI, c);
    scriviFile(NOME_IMPOST, impost(ne, ni, nc));
    QVERIFY(leggiContatori().ok);
}

const DescrizioneArchivio& esecutori() {
    return descrizione(Archivio::esecutori);
}
const DescrizioneArchivio& intestati() {
    return descrizione(Archivio::intestati);
}
const DescrizioneArchivio& causali() {
    return descrizione(Archivio::causali);
}

int posizione(const DescrizioneArchivio& d, const Versamento& v) {
    Ricerca r;
    return cerca(d, v, r) ? r.posizione : -1;
}

EsitoCancellazione cancellaChiave(const DescrizioneArchivio& d, const Versamento& v) {
    Ricerca r;
    if (!cerca(d, v, r) || r.posizione == 0)
        return {EsitoCancellazione::nonFatta, QStringLiteral("chiave non trovata")};
    return cancellaVoce(d, r);
}

// Files a killed operation may leave in a folder and start-up must clear.
QStringList avanzi(const QString& cartella) {
    QStringList trovati;
    for (const QFileInfo& fi : QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden))
        if (fi.fileName() == QLatin1String("canc") || eNomeTemporaneo(fi.fileName()))
            trovati << fi.fileName();
    return trovati;
}

// What a data directory holds: each entry's name, kind and content (regular files only; a pipe
// is never opened), to compare the directory before and after an operation.
QStringList statoCartella(const QString& cartella) {
    QStringList stato;
    for (const QFileInfo& fi : QDir(cartella).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        QString riga = fi.fileName() + QLatin1Char(' ');
        if (fi.isSymLink())
            riga += QStringLiteral("link ") + fi.symLinkTarget();
        else if (fi.isDir())
            riga += QStringLiteral("dir");
        else if (!fi.isFile())
            riga += QStringLiteral("special");
        else {
            QFile f(fi.filePath());
            riga += f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex())
                                                : QStringLiteral("?");
        }
        stato << riga;
    }
    return stato;
}

const QByteArray R1 =
    esec(QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("Via Roma 1"),
         QStringLiteral("00100"), QStringLiteral("Roma"));
const QByteArray R2 =
    esec(QStringLiteral("Bianchi"), QStringLiteral("Anna"), QStringLiteral("Corso Italia 5"),
         QStringLiteral("10121"), QStringLiteral("Torino"));
const QByteArray R3 = esec(QStringLiteral("Verdi"), QString(), QStringLiteral("Piazza Duomo"),
                           QStringLiteral("20121"), QStringLiteral("Milano"));
const QByteArray I1 =
    inte(QStringLiteral("12345678"), QStringLiteral("Comune di Roma"), QStringLiteral("Tributi"));
const QByteArray C1 = caus(QStringLiteral("Tassa rifiuti"), QStringLiteral("anno 2024"));

} // namespace

Q_DECLARE_METATYPE(Versamento)

class TstArchivi : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaDati> m_dir;

private slots:
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
    }

    // --- Records, list texts, keys -------------------------------------------------------

    void recordDalVersamento_data() {
        QTest::addColumn<int>("archivio");
        QTest::addColumn<Versamento>("slip");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("payer trimmed, town cut to 18")
            << int(Archivio::esecutori)
            << slipEsec(QStringLiteral("  Rossi "), QStringLiteral(" Mario"),
                        QStringLiteral("Via Roma 1"), QStringLiteral("00100"),
                        QStringLiteral("San Giorgio di Piano Bis"))
            << esec(QStringLiteral("Rossi"), QStringLiteral("Mario"), QStringLiteral("Via Roma 1"),
                    QStringLiteral("00100"), QStringLiteral("San Giorgio di Pia"));
        QTest::newRow("account holder")
            << int(Archivio::intestati)
            << slipInte(QStringLiteral("1234567890123"), QStringLiteral("Comune di Pèsaro"))
            << inte(QStringLiteral("123456789012"), QStringLiteral("Comune di Pèsaro"));
        QTest::newRow("reason of spaces only")
            << int(Archivio::causali) << slipCaus(QStringLiteral("   "), QStringLiteral("x"))
            << caus(QString(), QStringLiteral("x"));
    }
    void recordDalVersamento() {
        QFETCH(int, archivio);
        QFETCH(Versamento, slip);
        QFETCH(QByteArray, record);
        QCOMPARE(componiRecord(descrizione(Archivio(archivio)), slip), record);
    }

    void testoDellaVoce_data() {
        QTest::addColumn<int>("archivio");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("testo");
        QTest::newRow("payer") << int(Archivio::esecutori) << R1 << QStringLiteral("Rossi   Mario");
        QTest::newRow("payer without first name")
            << int(Archivio::esecutori) << R3 << QStringLiteral("Verdi");
        QTest::newRow("account holder")
            << int(Archivio::intestati) << I1 << QStringLiteral("Comune di Roma");
        QTest::newRow("reason") << int(Archivio::causali) << C1 << QStringLiteral("Tassa rifiuti");
        QTest::newRow("blank record")
            << int(Archivio::esecutori) << QByteArray(95, '\0') << QString();
    }
    void testoDellaVoce() {
        QFETCH(int, archivio);
        QFETCH(QByteArray, record);
        QFETCH(QString, testo);
        QCOMPARE(testoVoce(descrizione(Archivio(archivio)), record), testo);
    }

    // The payer key is surname and first name together, compared trimmed and case-sensitive.
    void chiaveEsecutore_data() {
        QTest::addColumn<QString>("cognome");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("trovato");
        QTest::newRow("both names") << "Rossi"
                                    << "Mario" << 1;
        QTest::newRow("no first name finds the one stored without") << "Rossi"
                                                                    << "" << 3;
        QTest::newRow("other first name") << "Rossi"
                                          << "Anna" << 0;
        QTest::newRow("spaces around") << "  Rossi "
                                       << " Mario  " << 1;
        QTest::newRow("case differs") << "rossi"
                                      << "Mario" << 0;
        QTest::newRow("first name alone") << ""
                                          << "Mario" << 0;
    }
    void chiaveEsecutore() {
        QFETCH(QString, cognome);
        QFETCH(QString, nome);
        QFETCH(int, trovato);
        prepara(R1 + R2 + esec(QStringLiteral("Rossi"), QString()), 3, {}, 0, {}, 0);
        QCOMPARE(posizione(esecutori(), slipEsec(cognome, nome)), trovato);
    }

    // Saving the same slip twice must find the first save, even when a key value does not fit
    // its field or holds a character the file cannot store.
    void chiaveComeMemorizzata_data() {
        QTest::addColumn<Versamento>("slip");
        const QString lunga = QStringLiteral("Quota associativa ").repeated(5); // 90 characters
        QTest::newRow("reason over 80 characters") << slipCaus(lunga, QStringLiteral("bis"));
        QTest::newRow("cut just after a space")
            << slipCaus(QString(79, u'a') + QStringLiteral(" bcd"));
        QTest::newRow("character outside the code page") << slipCaus(QStringLiteral("Caffè ☕"));
    }
    void chiaveComeMemorizzata() {
        QFETCH(Versamento, slip);
        QVERIFY(aggiungi(causali(), slip).ok);
        QCOMPARE(posizione(causali(), slip), 1);
        Ricerca r;
        QVERIFY(cerca(causali(), slip, r).ok);
        QCOMPARE(cancellaVoce(causali(), r).stato, EsitoCancellazione::fatta);
        QCOMPARE(nCausali, qint16(0));
    }

    // The payer list's order, on the names an Italian archive really holds.
    void ordineAlfabetico() {
        const QStringList atteso = {
            "3M Italia", // digits before letters
            "Abate",
            "D'Amico   Ugo", // the apostrophe before any letter
            "Da Ponte",      // and the space too
            "Dami",
            "De Luca   Anna", // equal but for case: the capital first, always the same way
            "de Luca   Anna", "Eboli",
            "Éboli   Carlo", // the accent counts only between otherwise equal names
            "Esposito",       "Odone",
            "Œuvre", // a ligature as its two letters
            "Ofelia",         "Ørsted",  "Rossi",
            "Rossi   Mario", // a surname alone before the same surname with a first name
            "Rossini",        "Strauss", "Strauß", "Zanetti",
        };
        QStringList mescolato = atteso;
        std::reverse(mescolato.begin(), mescolato.end());
        std::swap(mescolato[3], mescolato[11]);
        std::stable_sort(mescolato.begin(), mescolato.end(), precedeAlfabeticamente);
        QCOMPARE(mescolato, atteso);
        QVERIFY(!precedeAlfabeticamente("Rossi", "Rossi"));
        QCOMPARE(chiaveAlfabetica(QStringLiteral("de\u00A0Luca")), chiaveAlfabetica("De Luca"));
    }

    void voceSelezionata_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("name split at three spaces") << "Rossi   Mario" << R1;
        QTest::newRow("surname alone") << "Verdi" << R3;
        QTest::newRow("placeholder matches nothing")
            << "Nessun soggetto in elenco." << QByteArray();
        QTest::newRow("three spaces inside the surname") << "De   Santis" << QByteArray();
    }
    void voceSelezionata() {
        QFETCH(QString, testo);
        QFETCH(QByteArray, record);
        prepara(R1 + R2 + R3 + esec(QStringLiteral("De   Santis"), QString()), 4, {}, 0, {}, 0);
        QByteArray trovato;
        QVERIFY(trovaVoce(esecutori(), testo, trovato).ok);
        QCOMPARE(trovato, record);
    }

    // --- Lists -----------------------------------------------------------------------------

    void vociSecondoIlContatore_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<qint16>("contatore");
        QTest::addColumn<QStringList>("attese");
        QTest::newRow("counter 0: placeholder")
            << R1 << qint16(0) << QStringList{"Nessun soggetto in elenco."};
        QTest::newRow("records beyond the counter unread")
            << R1 + R2 << qint16(1) << QStringList{"Rossi   Mario"};
        QTest::newRow("negative counter: nothing") << R1 << qint16(-3) << QStringList{};
        QTest::newRow("counter past the end: blank items")
            << R1 << qint16(3) << QStringList{"Rossi   Mario", "", ""};
        QTest::newRow("partial last record")
            << R1 + R2.left(20) << qint16(2) << QStringList{"Rossi   Mario", "Bianchi"};
        QTest::newRow("no file") << QByteArray("<assente>") << qint16(2) << QStringList{"", ""};
    }
    void vociSecondoIlContatore() {
        QFETCH(QByteArray, file);
        QFETCH(qint16, contatore);
        QFETCH(QStringList, attese);
        if (file != "<assente>")
            scriviFile(NOME_ARCHESECUTORI, file);
        nEsecutori = contatore;
        QCOMPARE(voci(esecutori()), attese);
        QVERIFY(esiste(NOME_ARCHESECUTORI)); // opening creates a missing archive
    }

    // An archive longer than one read: every record in its place, across the pieces.
    void archivioLungo() {
        QByteArray file;
        QStringList attese;
        for (int i = 1; i <= 600; ++i) {
            file += caus(QStringLiteral("Voce %1").arg(i));
            attese << QStringLiteral("Voce %1").arg(i);
        }
        scriviFile(NOME_ARCHCAUSALI, file + QByteArray("mezzo record"));
        nCausali = 602;
        attese << QStringLiteral("mezzo record") << QString();
        QCOMPARE(voci(causali()), attese);
        for (int i : {1, 256, 257, 513, 600}) {
            QByteArray trovato;
            QVERIFY(trovaVoce(causali(), QStringLiteral("Voce %1").arg(i), trovato).ok);
            QCOMPARE(trovato, caus(QStringLiteral("Voce %1").arg(i)));
        }
    }

    // The list model keeps the payers in the order of precedeAlfabeticamente, filled from the
    // file or one save at a time, also for what Windows-1252 holds in 0x80..0x9F (Œ, Š, €).
    void elencoInOrdineAlfabetico() {
        const QStringList cognomi = {"Zanetti", "de Luca", "Éboli", "Rossi", "D'Amico", "Rossi",
                                     "3M Italia", "Œuvre", "Odone", "Šimić", "€uro", "Strauß",
                                     "Strauss", "", "Da Ponte", "Dami", "De Luca", "Ørsted",
                                     "rossi", "Ro ssi", "Oeuvre", "Sanchez", "Š", "Rossi",
                                     // Alike beyond their first eight letters, one of them spelt
                                     // with a letter that sorts as two.
                                     "Ferrantelli", "Ferrantello", "Ferrantel", "Straußberger",
                                     "Straussberger", "Strausberger", "Straußberg", "Ferrantelli"};
        const QStringList nomi = {"Luca", "Anna", "Carlo", "Mario", "Ugo", "",     "", "",
                                  "",     "Ivo",  "",      "",      "",    "Anna", "", "",
                                  "",     "",     "Mario", "",      "",    "",     "", "",
                                  "Ugo",  "",     "",      "",      "",    "",     "", "Ada"};
        QByteArray file;
        QStringList attese;
        for (int i = 0; i < cognomi.size(); ++i) {
            const QByteArray r = componiRecord(esecutori(), slipEsec(cognomi[i], nomi[i]));
            file += r;
            attese << testoVoce(esecutori(), r);
        }
        std::stable_sort(attese.begin(), attese.end(), precedeAlfabeticamente);
        prepara(file, qint16(cognomi.size()), {}, 0, {}, 0);

        const auto testi = [](const ElencoArchivio& e) {
            QStringList t;
            for (int i = 0; i < e.rowCount(); ++i)
                t << e.index(i).data().toString();
            return t;
        };
        ElencoArchivio letto(esecutori());
        QVERIFY(letto.carica().ok);
        QCOMPARE(testi(letto), attese);

        ElencoArchivio unoAllaVolta(esecutori());
        for (int i = 0; i < cognomi.size(); ++i)
            unoAllaVolta.aggiungiRecord(recordDi(esecutori(), file, i + 1));
        QCOMPARE(testi(unoAllaVolta), attese);

        // Taking one of two equal items away leaves the other; an unknown text takes nothing.
        const QByteArray rossi = componiRecord(esecutori(), slipEsec("Rossi", ""));
        QVERIFY(letto.togliRecord(rossi));
        attese.removeOne("Rossi");
        QCOMPARE(testi(letto), attese);
        QVERIFY(letto.togliRecord(rossi));
        QVERIFY(!letto.togliRecord(rossi));
        attese.removeOne("Rossi");
        QCOMPARE(testi(letto), attese);
        QCOMPARE(letto.aggiungiRecord(rossi), int(attese.indexOf("Rossi   Mario")));
    }

    // The other two lists keep record order: a save goes last, a deletion takes the record's row.
    void elencoInOrdineDiRecord() {
        prepara({}, 0, {}, 0, caus("Bollo") + caus("") + caus("Tassa") + caus(""), 4);
        ElencoArchivio e(causali());
        QVERIFY(e.carica().ok);
        QCOMPARE(e.rowCount(), 4);
        QCOMPARE(e.aggiungiRecord(caus("Abbonamento")), 4);
        QVERIFY(e.togliRecord(caus(""), 3));
        QVERIFY(e.togliRecord(caus("Tassa"), 0)); // not on that row: found by its text
        QStringList t;
        for (int i = 0; i < e.rowCount(); ++i)
            t << e.testo(i);
        QCOMPARE(t, (QStringList{"Bollo", "", "Abbonamento"}));
        nCausali = 0;
        QVERIFY(e.carica().ok);
        QCOMPARE(e.testo(0), QStringLiteral("Nessuna causale in elenco."));
    }

    // --- Saving ------------------------------------------------------------------------------

    void aggiungiInCoda_data() {
        QTest::addColumn<int>("archivio");
        QTest::addColumn<QByteArray>("prima");
        QTest::addColumn<Versamento>("slip");
        QTest::addColumn<QByteArray>("record");
        QTest::newRow("payer") << int(Archivio::esecutori) << R1 + R2
                               << slipEsec(QStringLiteral("Verdi"), QString(),
                                           QStringLiteral("Piazza Duomo"), QStringLiteral("20121"),
                                           QStringLiteral("Milano"))
                               << R3;
        QTest::newRow("account holder") << int(Archivio::intestati) << I1 + I1
                                        << slipInte(QStringLiteral("999"), QStringLiteral("ACI"))
                                        << inte(QStringLiteral("999"), QStringLiteral("ACI"));
        QTest::newRow("reason") << int(Archivio::causali) << C1 + C1
                                << slipCaus(QStringLiteral("Bollo auto"))
                                << caus(QStringLiteral("Bollo auto"));
    }
    void aggiungiInCoda() {
        QFETCH(int, archivio);
        QFETCH(QByteArray, prima);
        QFETCH(Versamento, slip);
        QFETCH(QByteArray, record);
        // Two entries in the archive that changes, one in each of the others.
        const auto a = Archivio(archivio);
        prepara(a == Archivio::esecutori ? prima : R1, a == Archivio::esecutori ? 2 : 1,
                a == Archivio::intestati ? prima : I1, a == Archivio::intestati ? 2 : 1,
                a == Archivio::causali ? prima : C1, a == Archivio::causali ? 2 : 1);
        const DescrizioneArchivio& d = descrizione(a);
        QCOMPARE(posizione(d, slip), 0);
        QVERIFY(aggiungi(d, slip).ok);
        QCOMPARE(contenuto(d.nomeFile), prima + record);
        QCOMPARE(contatore(d), qint16(3));
        QCOMPARE(contenuto(NOME_IMPOST),
                 impost(a == Archivio::esecutori ? 3 : 1, a == Archivio::intestati ? 3 : 1,
                        a == Archivio::causali ? 3 : 1));
    }

    void aggiungiInArchivioSenzaFile() {
        QVERIFY(aggiungi(intestati(), slipInte(QStringLiteral("1"), QStringLiteral("ACI"))).ok);
        QCOMPARE(contenuto(NOME_ARCHINTESTATI), inte(QStringLiteral("1"), QStringLiteral("ACI")));
        QCOMPARE(contenuto(NOME_IMPOST), QByteArray::fromHex("0000000001000000"));
    }

    void sostituisciSoloLaVoce() {
        prepara(R1 + R2 + R3, 3, {}, 0, {}, 0);
        const Versamento nuovo =
            slipEsec(QStringLiteral("Bianchi"), QStringLiteral("Anna"), QStringLiteral("Via Po 2"),
                     QStringLiteral("10124"), QString());
        const int k = posizione(esecutori(), nuovo);
        QCOMPARE(k, 2);
        const QByteArray impostPrima = contenuto(NOME_IMPOST);
        QVERIFY(sostituisci(esecutori(), k, nuovo).ok);
        QCOMPARE(contenuto(NOME_ARCHESECUTORI),
                 R1 +
                     esec(QStringLiteral("Bianchi"), QStringLiteral("Anna"),
                          QStringLiteral("Via Po 2"), QStringLiteral("10124")) +
                     R3);
        QCOMPARE(contenuto(NOME_IMPOST), impostPrima);
        QCOMPARE(nEsecutori, qint16(3));
    }

    // A record past the end of the file extends it; a short last record is overwritten whole.
    void aggiungiDopoUnRecordTroncato() {
        prepara(R1 + R2.left(30), 1, {}, 0, {}, 0);
        QVERIFY(aggiungi(esecutori(), slipEsec(QStringLiteral("Verdi"), QString(),
                                               QStringLiteral("Piazza Duomo"),
                                               QStringLiteral("20121"), QStringLiteral("Milano")))
                    .ok);
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), R1 + R3);
    }

    // A damaged "impost" with a negative counter hides the entries but never decides where a
    // record goes: the save is refused, then start-up's repair counts the whole records and the
    // next save becomes entry 3.
    void contatoreNegativoPoiSalvataggio() {
        prepara(R1 + R2, -5, {}, 0, {}, 0);
        QCOMPARE(voci(esecutori()), QStringList());
        const Versamento verdi =
            slipEsec(QStringLiteral("Verdi"), QString(), QStringLiteral("Piazza Duomo"),
                     QStringLiteral("20121"), QStringLiteral("Milano"));
        QVERIFY(!aggiungi(esecutori(), verdi).ok);
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), R1 + R2);
        QCOMPARE(contenuto(NOME_IMPOST), impost(-5, 0, 0));

        QVERIFY(riparaContatori().isEmpty());
        QCOMPARE(nEsecutori, qint16(2));
        QCOMPARE(contenuto(NOME_IMPOST), impost(2, 0, 0));
        QVERIFY(aggiungi(esecutori(), verdi).ok);
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), R1 + R2 + R3);
        QCOMPARE(voci(esecutori()), (QStringList{"Rossi   Mario", "Bianchi   Anna", "Verdi"}));
    }

    void archivioPienoRifiutato() {
        nCausali = MAX_VOCI;
        scriviFile(NOME_IMPOST, impost(0, 0, MAX_VOCI));
        // MAX_VOCI blank records, so that the counter is a believable one.
        scriviFile(NOME_ARCHCAUSALI, {});
        QVERIFY(QFile::resize(percorsoFile(NOME_ARCHCAUSALI), qint64(MAX_VOCI) * 160));
        const Esito e = aggiungi(causali(), slipCaus(QStringLiteral("Una in più")));
        QVERIFY(!e.ok);
        QCOMPARE(nCausali, qint16(MAX_VOCI));
        QCOMPARE(contenuto(NOME_IMPOST), impost(0, 0, MAX_VOCI));
        QCOMPARE(QFileInfo(percorsoFile(NOME_ARCHCAUSALI)).size(), qint64(MAX_VOCI) * 160);
    }

    // --- Deleting one entry --------------------------------------------------------------------

    void cancellaUnaVoce_data() {
        QTest::addColumn<Versamento>("slip");
        QTest::addColumn<QByteArray>("dopo");
        QTest::newRow("first") << slipEsec(QStringLiteral("Rossi"), QStringLiteral("Mario"))
                               << R2 + R3;
        QTest::newRow("middle") << slipEsec(QStringLiteral("Bianchi"), QStringLiteral("Anna"))
                                << R1 + R3;
        QTest::newRow("last") << slipEsec(QStringLiteral("Verdi"), QString()) << R1 + R2;
    }
    void cancellaUnaVoce() {
        QFETCH(Versamento, slip);
        QFETCH(QByteArray, dopo);
        prepara(R1 + R2 + R3, 3, I1, 1, C1, 1);
        QCOMPARE(cancellaChiave(esecutori(), slip).stato, EsitoCancellazione::fatta);
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), dopo);
        QCOMPARE(nEsecutori, qint16(2));
        QCOMPARE(contenuto(NOME_IMPOST), impost(2, 1, 1));
        QVERIFY(!esiste(NOME_CANC));
        QCOMPARE(contenuto(NOME_ARCHINTESTATI), I1);
        QCOMPARE(contenuto(NOME_ARCHCAUSALI), C1);
    }

    void cancellaLUnicaVoce() {
        prepara(R1, 1, I1, 1, C1, 1);
        QCOMPARE(
            cancellaChiave(esecutori(), slipEsec(QStringLiteral("Rossi"), QStringLiteral("Mario")))
                .stato,
            EsitoCancellazione::fatta);
        QVERIFY(!esiste(NOME_ARCHESECUTORI));
        QVERIFY(!esiste(NOME_CANC));
        QCOMPARE(nEsecutori, qint16(0));
        QCOMPARE(contenuto(NOME_IMPOST), impost(0, 1, 1));
        QCOMPARE(voci(esecutori()), QStringList{"Nessun soggetto in elenco."});
    }

    // A "canc" left behind by an earlier run, longer than the new archive, leaves nothing of
    // itself behind; neither do bytes past the counter in the archive.
    void cancLasciatoIndietro() {
        prepara(R1 + R2 + R3 + QByteArray("avanzo"), 3, {}, 0, {}, 0);
        scriviFile(NOME_CANC, QByteArray(95 * 5, 'x'));
        QCOMPARE(
            cancellaChiave(esecutori(), slipEsec(QStringLiteral("Rossi"), QStringLiteral("Mario")))
                .stato,
            EsitoCancellazione::fatta);
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), R2 + R3);
        QVERIFY(!esiste(NOME_CANC));
    }

    // --- Emptying a whole archive -----------------------------------------------------------

    void cancellaArchivioLasciaGliAltri_data() {
        QTest::addColumn<int>("archivio");
        QTest::newRow("payers") << int(Archivio::esecutori);
        QTest::newRow("account holders") << int(Archivio::intestati);
        QTest::newRow("reasons") << int(Archivio::causali);
    }
    void cancellaArchivioLasciaGliAltri() {
        QFETCH(int, archivio);
        const auto a = Archivio(archivio);
        prepara(R1 + R2, 2, I1, 1, C1 + C1 + C1, 3);
        const DescrizioneArchivio& d = descrizione(a);
        QCOMPARE(cancellaArchivio(d).stato, EsitoCancellazione::fatta);
        QVERIFY(!esiste(d.nomeFile));
        QCOMPARE(contenuto(NOME_IMPOST),
                 impost(a == Archivio::esecutori ? 0 : 2, a == Archivio::intestati ? 0 : 1,
                        a == Archivio::causali ? 0 : 3));
        for (Archivio altro : tuttiGliArchivi())
            if (altro != a)
                QVERIFY(esiste(descrizione(altro).nomeFile));
        QCOMPARE(nEsecutori, qint16(a == Archivio::esecutori ? 0 : 2));
        QCOMPARE(nIntestati, qint16(a == Archivio::intestati ? 0 : 1));
        QCOMPARE(nCausali, qint16(a == Archivio::causali ? 0 : 3));
    }

    void cancellaArchivioGiaVuoto() {
        QCOMPARE(cancellaArchivio(esecutori()).stato, EsitoCancellazione::nienteDaFare);
        QVERIFY(!esiste(NOME_IMPOST)); // not even "impost" is touched
    }

    // An archive whose file has gone while "impost" still counts entries (a crash of an older
    // version between deleting and renaming) can be emptied, instead of staying stuck with
    // blank items that no operation can remove.
    void cancellaArchivioSenzaFile() {
        scriviFile(NOME_IMPOST, impost(4, 0, 0));
        QVERIFY(leggiContatori().ok);
        QCOMPARE(cancellaArchivio(esecutori()).stato, EsitoCancellazione::fatta);
        QCOMPARE(nEsecutori, qint16(0));
        QCOMPARE(contenuto(NOME_IMPOST), impost(0, 0, 0));
    }

    // --- Failing file operations change nothing ---------------------------------------------

    // Each row breaks the data directory in one way; a save must then leave the archive's
    // entries, the counter and "impost" as they were.
    void salvataggioCheFallisce_data() {
        QTest::addColumn<QString>("guasto");
        QTest::newRow("archive is a directory") << "archivio-cartella";
        QTest::newRow("impost is a directory") << "impost-cartella";
        QTest::newRow("counter write fails") << "contatore-simulato";
    }
    void salvataggioCheFallisce() {
        QFETCH(QString, guasto);
        prepara(R1 + R2, 2, {}, 0, {}, 0);
        QByteArray archivioAtteso = R1 + R2;
        const QByteArray impostAtteso = impost(2, 0, 0);
        const QString archivio = percorsoFile(NOME_ARCHESECUTORI);
        const QString imp = percorsoFile(NOME_IMPOST);
        if (guasto == "archivio-cartella") {
            QVERIFY(QFile::remove(archivio) && QDir().mkdir(archivio));
            archivioAtteso = "<assente>";
        } else if (guasto == "impost-cartella") {
            QVERIFY(QFile::remove(imp) && QDir().mkdir(imp));
        } else {
            // The first open of "impost" reads the counter back; the second writes it.
            guastoSulFile(OperazioneDisco::apertura, NOME_IMPOST, 2, EIO);
        }

        const Versamento nuovo = slipEsec(QStringLiteral("Verdi"), QString());
        const Esito e = aggiungi(esecutori(), nuovo);
        QVERIFY(!e.ok);
        QVERIFY(!e.motivo.isEmpty());
        QCOMPARE(nEsecutori, qint16(2));
        if (guasto.startsWith("archivio")) {
            QCOMPARE(contenuto(NOME_ARCHESECUTORI), archivioAtteso);
            QCOMPARE(contenuto(NOME_IMPOST), impostAtteso);
            return;
        }
        // Not even a record past the counter is left behind.
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), R1 + R2);
        if (guasto == "contatore-simulato")
            QCOMPARE(contenuto(NOME_IMPOST), impostAtteso);
        // Once the fault is gone the same save takes the same place.
        togliGuasti();
        QFile::remove(imp);
        QDir().rmdir(imp);
        scriviFile(NOME_IMPOST, impostAtteso);
        QVERIFY(aggiungi(esecutori(), nuovo).ok);
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), R1 + R2 + esec(QStringLiteral("Verdi"), QString()));
        QCOMPARE(contenuto(NOME_IMPOST), impost(3, 0, 0));
    }

    // Each row makes one step of a deletion fail; the old archive, "impost" and the counter
    // must stay exactly as they were, and no "canc" file may be left behind.
    void cancellazioneCheFallisce_data() {
        QTest::addColumn<QString>("guasto");
        QTest::newRow("canc is a directory") << "canc-cartella";
        QTest::newRow("disk full writing canc") << "canc-pieno";
        QTest::newRow("disk full writing the counter") << "contatore-pieno";
        QTest::newRow("rename fails") << "rinomina";
        QTest::newRow("impost is a directory") << "impost-cartella";
        QTest::newRow("counter write fails") << "contatore";
    }
    void cancellazioneCheFallisce() {
        QFETCH(QString, guasto);
        prepara(R1 + R2 + R3, 3, {}, 0, {}, 0);
        const QString canc = percorsoFile(NOME_CANC);
        const QString imp = percorsoFile(NOME_IMPOST);
        if (guasto == "canc-cartella")
            QVERIFY(QDir().mkdir(canc));
        else if (guasto == "canc-pieno")
            iniettaGuasto(OperazioneDisco::scrittura, 1, ENOSPC);
        else if (guasto == "contatore-pieno")
            iniettaGuasto(OperazioneDisco::scrittura, 2, ENOSPC); // after the one of "canc"
        else if (guasto == "rinomina")
            iniettaGuasto(OperazioneDisco::rinomina, 1, EIO);
        else if (guasto == "impost-cartella")
            QVERIFY(QFile::remove(imp) && QDir().mkdir(imp));
        else
            guastoSulFile(OperazioneDisco::apertura, NOME_IMPOST, 2, EIO);

        const EsitoCancellazione esito = cancellaChiave(
            esecutori(), slipEsec(QStringLiteral("Bianchi"), QStringLiteral("Anna")));
        QCOMPARE(esito.stato, EsitoCancellazione::nonFatta);
        QVERIFY(!esito.motivo.isEmpty());
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), R1 + R2 + R3);
        QCOMPARE(nEsecutori, qint16(3));
        if (guasto != "impost-cartella")
            QCOMPARE(contenuto(NOME_IMPOST), impost(3, 0, 0));
        if (guasto == "canc-cartella")
            QVERIFY(QFileInfo(canc).isDir());
        else
            QVERIFY(!QFileInfo(canc).exists() && !QFileInfo(canc).isSymLink());
        QCOMPARE(voci(esecutori()), (QStringList{"Rossi   Mario", "Bianchi   Anna", "Verdi"}));
    }

    // The counter cannot be written and the old archive cannot be put back either: the archive
    // file is the new one, so memory follows it and the caller is told "impost" lags behind.
    void cancellazioneSenzaRipristino() {
        prepara(R1 + R2 + R3, 3, {}, 0, {}, 0);
        int rinomine = 0;
        int aperture = 0;
        impostaSonda([&](OperazioneDisco op, const QString& percorso) {
            if (op == OperazioneDisco::rinomina)
                return ++rinomine == 1 ? 0 : EIO;
            if (op == OperazioneDisco::apertura && percorso == percorsoFile(NOME_IMPOST))
                return ++aperture == 2 ? EIO : 0;
            return 0;
        });
        const EsitoCancellazione esito =
            cancellaChiave(esecutori(), slipEsec(QStringLiteral("Rossi"), QStringLiteral("Mario")));
        QCOMPARE(esito.stato, EsitoCancellazione::fattaInParte);
        QCOMPARE(rinomine, 2);
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), R2 + R3);
        QCOMPARE(nEsecutori, qint16(2));
        QCOMPARE(contenuto(NOME_IMPOST), impost(3, 0, 0));
        QVERIFY(!esiste(NOME_CANC));
    }

    void cancellaArchivioCheFallisce_data() {
        QTest::addColumn<QString>("guasto");
        QTest::newRow("impost is a directory") << "impost-cartella";
        QTest::newRow("archive cannot be removed") << "archivio-cartella";
    }
    void cancellaArchivioCheFallisce() {
        QFETCH(QString, guasto);
        prepara(R1 + R2, 2, I1, 1, {}, 0);
        if (guasto == "impost-cartella") {
            const QString imp = percorsoFile(NOME_IMPOST);
            QVERIFY(QFile::remove(imp) && QDir().mkdir(imp));
            const EsitoCancellazione esito = cancellaArchivio(esecutori());
            QCOMPARE(esito.stato, EsitoCancellazione::nonFatta);
            QCOMPARE(contenuto(NOME_ARCHESECUTORI), R1 + R2);
        } else {
            const QString archivio = percorsoFile(NOME_ARCHESECUTORI);
            QVERIFY(QFile::remove(archivio) && QDir().mkpath(archivio + "/dentro"));
            const EsitoCancellazione esito = cancellaArchivio(esecutori());
            QCOMPARE(esito.stato, EsitoCancellazione::nonFatta);
            QVERIFY(QFileInfo(archivio).isDir());
            QCOMPARE(contenuto(NOME_IMPOST), impost(2, 1, 0)); // put back after the failure
        }
        QCOMPARE(nEsecutori, qint16(2));
        QCOMPARE(nIntestati, qint16(1));
    }

    // --- A kill at any instant ---------------------------------------------------------------

    // Each operation is stopped before every call it makes to the disk (a copy of the data
    // folder at that instant is what kill -9 leaves); a start-up from that copy must show the
    // entries as they were before the operation or as they are after it, whole, with no
    // scratch file left, and the next save must go after the last entry.
    void uccisioneInOgniPasso_data() {
        QTest::addColumn<QString>("operazione");
        QTest::newRow("save") << "salva";
        QTest::newRow("save after a record a killed save left past the counter")
            << "salva dopo un avanzo";
        QTest::newRow("replace") << "sostituisci";
        QTest::newRow("delete a middle entry") << "cancella";
        QTest::newRow("delete the only entry") << "cancella l'unica";
        QTest::newRow("empty the whole list") << "svuota";
    }
    void uccisioneInOgniPasso() {
        QFETCH(QString, operazione);
        if (operazione == "cancella l'unica")
            prepara(R1, 1, I1, 1, {}, 0);
        else if (operazione == "salva dopo un avanzo")
            prepara(R1 + R2 + R3, 2, I1, 1, {}, 0);
        else
            prepara(R1 + R2 + R3, 3, I1, 1, {}, 0);
        const QStringList prima = voci(esecutori());
        QTemporaryDir dove;
        const auto punti = uccisioniDurante(dove, [&] {
            if (operazione.startsWith("salva"))
                QVERIFY(aggiungi(esecutori(), slipEsec(QStringLiteral("Neri"), QString())).ok);
            else if (operazione == "sostituisci")
                QVERIFY(sostituisci(esecutori(), 2,
                                    slipEsec(QStringLiteral("Bianchi"), QStringLiteral("Anna"),
                                             QStringLiteral("Via Nuova 3")))
                            .ok);
            else if (operazione.startsWith("cancella"))
                QCOMPARE(cancellaChiave(esecutori(),
                                        slipEsec(QStringLiteral("Rossi"), QStringLiteral("Mario")))
                             .stato,
                         EsitoCancellazione::fatta);
            else
                QCOMPARE(cancellaArchivio(esecutori()).stato, EsitoCancellazione::fatta);
        });
        const QStringList dopo = voci(esecutori());
        QVERIFY(prima != dopo || operazione == "sostituisci");
        QVERIFY(punti.size() > 3);
        for (const PuntoDiUccisione& p : punti) {
            QVERIFY2(riavvia(p.cartella).isEmpty(), qPrintable(p.passo));
            const QStringList dopoIlRiavvio = voci(esecutori());
            QVERIFY2(dopoIlRiavvio == prima || dopoIlRiavvio == dopo,
                     qPrintable(p.passo + QStringLiteral(": ") + dopoIlRiavvio.join(u',')));
            QVERIFY2(avanzi(p.cartella).isEmpty(), qPrintable(p.passo));
            QCOMPARE(nIntestati, qint16(1)); // the other archives are not touched
            QVERIFY2(aggiungi(esecutori(), slipEsec(QStringLiteral("Ultimo"), QString())).ok,
                     qPrintable(p.passo));
            QStringList attese = dopoIlRiavvio;
            attese.removeAll(esecutori().segnaposto);
            QCOMPARE(voci(esecutori()), attese << QStringLiteral("Ultimo"));
        }
        // The replacement is one write of one record: no instant shows half of it either.
        if (operazione == "sostituisci") {
            const QByteArray nuovo = esec(QStringLiteral("Bianchi"), QStringLiteral("Anna"),
                                          QStringLiteral("Via Nuova 3"));
            for (const PuntoDiUccisione& p : punti) {
                const QByteArray archivio = leggi(p.cartella + NOME_ARCHESECUTORI).left(3 * 95);
                QVERIFY2(archivio == R1 + R2 + R3 || archivio == R1 + nuovo + R3,
                         qPrintable(p.passo));
            }
        }
    }

    // A counters file that lost records (deleted, emptied or cut short by hand or by a full
    // disk): each counter it no longer holds counts the records its archive has, so nothing
    // is hidden and the next save goes after the last entry, never over the first.
    void impostDanneggiato_data() {
        QTest::addColumn<QByteArray>("impost"); // "<assente>": no file at all
        QTest::addColumn<QList<int>>("contatori");
        QTest::addColumn<QByteArray>("impostDopo");
        QTest::newRow("impost deleted")
            << QByteArray("<assente>") << QList<int>{5, 3, 2} << impost(5, 3, 2);
        QTest::newRow("impost emptied") << QByteArray() << QList<int>{5, 3, 2} << impost(5, 3, 2);
        QTest::newRow("impost cut to its first record")
            << impost(4, 0, 0).left(4) << QList<int>{4, 3, 2} << impost(4, 3, 2);
        QTest::newRow("impost cut inside the second counter")
            << impost(5, 1, 0).left(5) << QList<int>{5, 3, 2} << impost(5, 3, 2);
        QTest::newRow("impost cut after the second counter's bytes")
            << impost(5, 1, 0).left(6) << QList<int>{5, 1, 2} << impost(5, 1, 2);
    }
    void impostDanneggiato() {
        QFETCH(QByteArray, impost);
        QFETCH(QList<int>, contatori);
        QFETCH(QByteArray, impostDopo);
        QByteArray esecutoriFile;
        QStringList nomi;
        for (const char* n : {"Bianchi", "Esposito", "Ferrari", "Rossi", "Russo"}) {
            esecutoriFile += esec(QLatin1String(n));
            nomi << QLatin1String(n);
        }
        scriviFile(NOME_ARCHESECUTORI, esecutoriFile);
        scriviFile(NOME_ARCHINTESTATI, I1 + inte("2", "B") + inte("3", "C"));
        scriviFile(NOME_ARCHCAUSALI, C1 + caus("Bollo"));
        if (impost != "<assente>")
            scriviFile(NOME_IMPOST, impost);
        QVERIFY(riavvia(m_dir->path()).isEmpty());
        QCOMPARE((QList<int>{nEsecutori, nIntestati, nCausali}), contatori);
        QCOMPARE(contenuto(NOME_IMPOST), impostDopo);
        QCOMPARE(voci(esecutori()).mid(0, 5), nomi.mid(0, contatori[0]));
        QVERIFY(aggiungi(esecutori(), slipEsec(QStringLiteral("Neri"), QString())).ok);
        QCOMPARE(contenuto(NOME_ARCHESECUTORI).left(esecutoriFile.size()).mid(0, contatori[0] * 95),
                 esecutoriFile.left(contatori[0] * 95));
        QCOMPARE(voci(esecutori()).last(), QStringLiteral("Neri"));
    }

    // "impost" loses its records while the program runs: the counter it no longer holds reads
    // as 0, which would put the next entry over the first; the save is refused instead.
    void impostCancellatoDuranteIlLavoro() {
        prepara(R1 + R2, 2, {}, 0, {}, 0);
        QVERIFY(QFile::remove(percorsoFile(NOME_IMPOST)));
        const Esito e = aggiungi(esecutori(), slipEsec(QStringLiteral("Neri"), QString()));
        QVERIFY(!e.ok);
        QVERIFY2(e.motivo.contains(QStringLiteral("manca")), qPrintable(e.motivo));
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), R1 + R2);
        bool cambiato = false;
        QVERIFY(!rileggiContatore(esecutori(), cambiato).ok);
    }

    // --- Faults injected one at a time ------------------------------------------------------

    // Every system call a save, a replacement or a deletion makes that can fail, failing once
    // with the error a full disk, a read-only folder or a broken disk gives: the failure is
    // reported and the data directory is byte for byte as before. The same operation then
    // succeeds, so nothing left behind is in its way.
    void guastoIniettato_data() {
        QTest::addColumn<QString>("operazione");
        QTest::addColumn<int>("chiamata");
        QTest::addColumn<int>("volta");
        QTest::addColumn<int>("codice");
        struct Riga {
            const char* nome;
            OperazioneDisco chiamata;
            int volta;
            int codice;
        };
        const std::vector<std::pair<QString, std::vector<Riga>>> tabella = {
            {"salva",
             {{"impost not writable", OperazioneDisco::apertura, 1, EACCES},
              {"archive not writable", OperazioneDisco::apertura, 2, EROFS},
              {"impost not writable at the counter", OperazioneDisco::apertura, 3, EACCES},
              {"disk full at the record", OperazioneDisco::scrittura, 1, ENOSPC},
              {"disk full at the counter", OperazioneDisco::scrittura, 2, ENOSPC},
              {"sync of the archive fails", OperazioneDisco::sincronizzazione, 1, EIO},
              {"sync of impost fails", OperazioneDisco::sincronizzazione, 2, EIO}}},
            {"sostituisci",
             {{"impost not writable", OperazioneDisco::apertura, 1, EACCES},
              {"archive not writable", OperazioneDisco::apertura, 2, EROFS},
              {"disk full at the record", OperazioneDisco::scrittura, 1, ENOSPC},
              {"sync of the archive fails", OperazioneDisco::sincronizzazione, 1, EIO}}},
            {"cancella",
             {{"impost not writable", OperazioneDisco::apertura, 1, EACCES},
              {"old canc cannot be removed", OperazioneDisco::eliminazione, 1, EIO},
              {"canc cannot be created", OperazioneDisco::apertura, 2, ENOSPC},
              {"disk full writing canc", OperazioneDisco::scrittura, 1, ENOSPC},
              {"sync of canc fails", OperazioneDisco::sincronizzazione, 1, EIO},
              {"rename fails", OperazioneDisco::rinomina, 1, EIO},
              {"impost not writable at the counter", OperazioneDisco::apertura, 3, EACCES},
              {"disk full at the counter", OperazioneDisco::scrittura, 2, ENOSPC},
              {"sync of impost fails", OperazioneDisco::sincronizzazione, 3, EIO}}},
        };
        for (const auto& [operazione, righe] : tabella)
            for (const Riga& r : righe)
                QTest::addRow("%s: %s", qPrintable(operazione), r.nome)
                    << operazione << int(r.chiamata) << r.volta << r.codice;
    }
    void guastoIniettato() {
        QFETCH(QString, operazione);
        QFETCH(int, chiamata);
        QFETCH(int, volta);
        QFETCH(int, codice);
        prepara(R1 + R2 + R3, 3, {}, 0, {}, 0);
        const QStringList prima = statoCartella(m_dir->path());
        const Versamento bianchi = slipEsec(QStringLiteral("Bianchi"), QStringLiteral("Anna"),
                                            QStringLiteral("Via Nuova 3"));
        const Versamento neri = slipEsec(QStringLiteral("Neri"), QString());
        const auto esegui = [&]() -> Esito {
            if (operazione == "salva")
                return aggiungi(esecutori(), neri);
            if (operazione == "sostituisci")
                return sostituisci(esecutori(), 2, bianchi);
            const EsitoCancellazione c = cancellaChiave(esecutori(), bianchi);
            if (c.stato == EsitoCancellazione::fatta)
                return Esito::riuscito();
            return Esito::errore(c.motivo.isEmpty() ? QStringLiteral("?") : c.motivo);
        };

        iniettaGuasto(OperazioneDisco(chiamata), volta, codice);
        const Esito e = esegui();
        QVERIFY(!e.ok);
        QVERIFY2(e.motivo.contains(descriviErrore(codice)), qPrintable(e.motivo));
        QCOMPARE(statoCartella(m_dir->path()), prima);
        QCOMPARE(nEsecutori, qint16(3));

        togliGuasti();
        QVERIFY(esegui().ok);
        const QByteArray dopo = operazione == "salva"
                                    ? R1 + R2 + R3 + esec(QStringLiteral("Neri"), QString())
                                : operazione == "sostituisci"
                                    ? R1 +
                                          esec(QStringLiteral("Bianchi"), QStringLiteral("Anna"),
                                               QStringLiteral("Via Nuova 3")) +
                                          R3
                                    : R1 + R3;
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), dopo);
        QCOMPARE(contenuto(NOME_IMPOST), impost(qint16(dopo.size() / 95), 0, 0));
    }

    // A counter that cannot be trusted never decides where a record is written: the save or
    // deletion is refused, the reason names "impost", and the directory does not change.
    void contatoreInaffidabile_data() {
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<bool>("salvataggio");
        for (const char* g :
             {"impost is a directory", "impost is a named pipe", "impost cannot be written",
              "negative counter (ff ff)", "counter above the records"}) {
            QTest::addRow("save, %s", g) << QString::fromLatin1(g) << true;
            QTest::addRow("delete, %s", g) << QString::fromLatin1(g) << false;
        }
    }
    void contatoreInaffidabile() {
        QFETCH(QString, guasto);
        QFETCH(bool, salvataggio);
        scriviFile(NOME_ARCHESECUTORI, R1 + R2 + R3);
        nEsecutori = 3; // as start-up read it
        const QString imp = percorsoFile(NOME_IMPOST);
        if (guasto.contains("directory"))
            QVERIFY(QDir().mkdir(imp));
        else if (guasto.contains("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(imp).constData(), 0666), 0);
        else if (guasto.contains("written")) {
            scriviFile(NOME_IMPOST, impost(3, 0, 0));
            iniettaGuasto(OperazioneDisco::apertura, 1, EACCES, true);
        } else {
            const qint16 valore = guasto.contains("negative") ? -1 : 4;
            scriviFile(NOME_IMPOST, impost(valore, 0, 0));
            nEsecutori = valore;
        }
        const QStringList prima = statoCartella(m_dir->path());
        QString motivo;
        if (salvataggio) {
            const Esito e = aggiungi(esecutori(), slipEsec(QStringLiteral("Neri"), QString()));
            QVERIFY(!e.ok);
            motivo = e.motivo;
        } else {
            Ricerca r;
            QVERIFY(
                cerca(esecutori(), slipEsec(QStringLiteral("Rossi"), QStringLiteral("Mario")), r)
                    .ok);
            const EsitoCancellazione c = cancellaVoce(esecutori(), r);
            QCOMPARE(c.stato, EsitoCancellazione::nonFatta);
            motivo = c.motivo;
        }
        QVERIFY2(motivo.contains(imp), qPrintable(motivo));
        QCOMPARE(statoCartella(m_dir->path()), prima);
        bool cambiato = false;
        QVERIFY(!rileggiContatore(esecutori(), cambiato).ok);
    }

    // Start-up sets an impossible counter to the whole records its archive holds and writes it
    // back; a possible one stays, even with records past it.
    void riparazioneAllAvvio_data() {
        QTest::addColumn<QByteArray>("archivio");
        QTest::addColumn<qint16>("contatore");
        QTest::addColumn<qint16>("riparato");
        QTest::newRow("negative") << R1 + R2 << qint16(-1) << qint16(2);
        QTest::newRow("most negative") << R1 << qint16(-32768) << qint16(1);
        QTest::newRow("one above, from an interrupted deletion")
            << R1 + R2 << qint16(3) << qint16(2);
        QTest::newRow("torn last record does not count")
            << R1 + R2.left(50) << qint16(2) << qint16(1);
        QTest::newRow("no archive file") << QByteArray("<assente>") << qint16(4) << qint16(0);
        QTest::newRow("records past the counter stay unread") << R1 + R2 << qint16(1) << qint16(1);
    }
    void riparazioneAllAvvio() {
        QFETCH(QByteArray, archivio);
        QFETCH(qint16, contatore);
        QFETCH(qint16, riparato);
        if (archivio != "<assente>")
            scriviFile(NOME_ARCHESECUTORI, archivio);
        scriviFile(NOME_IMPOST, impost(contatore, 1, 0));
        scriviFile(NOME_ARCHINTESTATI, I1);
        QVERIFY(riavvia(m_dir->path()).isEmpty());
        QCOMPARE(nEsecutori, riparato);
        QCOMPARE(nIntestati, qint16(1));
        QCOMPARE(contenuto(NOME_IMPOST), impost(riparato, 1, 0));
        QCOMPARE(esiste(NOME_ARCHESECUTORI), archivio != "<assente>");
    }

    // "canc" is never written through: a symbolic link by that name is replaced by a new file,
    // its target stays untouched and the archive stays a regular file.
    void cancSimbolicoNonSeguito() {
        prepara(R1 + R2 + R3, 3, {}, 0, {}, 0);
        const QString vittima = m_dir->path() + QStringLiteral("/vittima");
        scriviFile(QStringLiteral("/vittima"), "intatto");
        QVERIFY(QFile::link(vittima, percorsoFile(NOME_CANC)));
        QCOMPARE(
            cancellaChiave(esecutori(), slipEsec(QStringLiteral("Bianchi"), QStringLiteral("Anna")))
                .stato,
            EsitoCancellazione::fatta);
        QCOMPARE(contenuto(QStringLiteral("/vittima")), QByteArray("intatto"));
        const QFileInfo archivio(percorsoFile(NOME_ARCHESECUTORI));
        QVERIFY(!archivio.isSymLink());
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), R1 + R3);
        QVERIFY(!QFileInfo(percorsoFile(NOME_CANC)).isSymLink() && !esiste(NOME_CANC));
    }

    // Another writer appends while our counters are those of start-up: our save and deletion
    // are refused instead of overwriting its entry; read again, the counter lets both stand.
    void unAltroScrittore() {
        prepara(R1 + R2, 2, {}, 0, {}, 0);
        scriviFile(NOME_ARCHESECUTORI, R1 + R2 + R3);
        scriviFile(NOME_IMPOST, impost(3, 0, 0));
        const QStringList prima = statoCartella(m_dir->path());

        const Versamento neri = slipEsec(QStringLiteral("Neri"), QString());
        QVERIFY(!aggiungi(esecutori(), neri).ok);
        Ricerca r;
        QVERIFY(
            cerca(esecutori(), slipEsec(QStringLiteral("Rossi"), QStringLiteral("Mario")), r).ok);
        QCOMPARE(cancellaVoce(esecutori(), r).stato, EsitoCancellazione::nonFatta);
        QCOMPARE(statoCartella(m_dir->path()), prima);

        bool cambiato = false;
        QVERIFY(rileggiContatore(esecutori(), cambiato).ok);
        QVERIFY(cambiato);
        QCOMPARE(nEsecutori, qint16(3));
        QVERIFY(aggiungi(esecutori(), neri).ok);
        QCOMPARE(contenuto(NOME_ARCHESECUTORI), R1 + R2 + R3 + esec(QStringLiteral("Neri")));
        QCOMPARE(contenuto(NOME_IMPOST), impost(4, 0, 0));
    }

    // An archive that is a named pipe: every operation answers at once with a reason.
    void archivioCheNonEUnFile() {
        scriviFile(NOME_IMPOST, impost(2, 0, 0));
        QVERIFY(leggiContatori().ok);
        const QString archivio = percorsoFile(NOME_ARCHESECUTORI);
        QCOMPARE(::mkfifo(QFile::encodeName(archivio).constData(), 0666), 0);
        QElapsedTimer tempo;
        tempo.start();
        QStringList v;
        QVERIFY(!vociElenco(esecutori(), v).ok);
        QByteArray record;
        QVERIFY(!trovaVoce(esecutori(), QStringLiteral("Rossi"), record).ok);
        Ricerca r;
        QVERIFY(!cerca(esecutori(), slipEsec(QStringLiteral("Rossi"), QString()), r).ok);
        const Esito e = aggiungi(esecutori(), slipEsec(QStringLiteral("Neri"), QString()));
        QVERIFY(!e.ok);
        QVERIFY2(e.motivo.contains(archivio), qPrintable(e.motivo));
        const QStringList problemi = riparaContatori();
        QCOMPARE(problemi.size(), 1);
        QVERIFY2(problemi.front().contains(archivio), qPrintable(problemi.front()));
        QCOMPARE(nEsecutori, qint16(2)); // nothing to count it by: left as it was
        QCOMPARE(cancellaArchivio(esecutori()).stato, EsitoCancellazione::nonFatta);
        QVERIFY(QFileInfo(archivio).exists());
        QVERIFY(tempo.elapsed() < 5000);
    }
};

QTEST_GUILESS_MAIN(TstArchivi)
#include "tst_archivi.moc"
