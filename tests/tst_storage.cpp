#include "cartelladati.h"
#include "recordarchivi.h"
#include "storage/blocco.h"
#include "storage/codifica.h"
#include "storage/comuni.h"
#include "storage/contatori.h"
#include "storage/disco.h"
#include "storage/filerecord.h"
#include "storage/memoriagrande.h"
#include "storage/percorsi.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <cerrno>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

using recordarchivi::recordComune;

class TstStorage : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaDati> m_dir;

private slots:
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
        togliGuasti();
    }
    void cleanup() { togliGuasti(); }

    void percorsoFileConcatena() {
        impostaPercorsoDati(QStringLiteral("/tmp/dati"));
        QCOMPARE(percorsoFile(NOME_IMPOST), QStringLiteral("/tmp/dati/impost"));
        QCOMPARE(percorsoFile(NOME_BOLLETTINO3), QStringLiteral("/tmp/dati/bollettino3.jpg"));
    }

    void contatoriSenzaImpost() {
        nEsecutori = 7; // must be overwritten by the read
        QVERIFY(leggiContatori().ok);
        QCOMPARE(nEsecutori, qint16(0));
        QCOMPARE(nIntestati, qint16(0));
        QCOMPARE(nCausali, qint16(0));
        QCOMPARE(contenuto(NOME_IMPOST), QByteArray()); // left behind, empty
    }

    void scriviContatoreInImpostVuoto() {
        QVERIFY(scriviContatore(RECORD_CAUSALI, 5).ok);
        QCOMPARE(contenuto(NOME_IMPOST), QByteArray::fromHex("000000000000000005000000"));
        QVERIFY(leggiContatori().ok);
        QCOMPARE(nEsecutori, qint16(0));
        QCOMPARE(nIntestati, qint16(0));
        QCOMPARE(nCausali, qint16(5));
    }

    void scriviContatoreLasciaGliAltri() {
        scriviFile(NOME_IMPOST, QByteArray::fromHex("0100aabb0200ccdd03000000"));
        QVERIFY(scriviContatore(RECORD_INTESTATI, -2).ok);
        QCOMPARE(contenuto(NOME_IMPOST), QByteArray::fromHex("0100aabbfeff000003000000"));
    }

    void contatoriNegativiEEstremi_data() {
        QTest::addColumn<qint16>("valore");
        QTest::newRow("-1") << qint16(-1);
        QTest::newRow("min") << qint16(-32768);
        QTest::newRow("max") << qint16(32767);
        QTest::newRow("256") << qint16(256);
    }
    void contatoriNegativiEEstremi() {
        QFETCH(qint16, valore);
        QVERIFY(scriviContatore(RECORD_ESECUTORI, valore).ok);
        QVERIFY(leggiContatori().ok);
        QCOMPARE(nEsecutori, valore);
    }

    void scriviContatoriFallback() {
        nEsecutori = 3;
        nIntestati = -1;
        nCausali = 300;
        QVERIFY(scriviContatori(NOME_IMPOST2).ok);
        QCOMPARE(contenuto(NOME_IMPOST2), QByteArray::fromHex("03000000ffff00002c010000"));
    }

    void campiTesto_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("larghezza");
        QTest::addColumn<QByteArray>("byte");
        QTest::addColumn<QString>("letto");
        const QString quaranta = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
        QTest::newRow("troppo lungo")
            << quaranta << 34 << quaranta.left(34).toLatin1() << quaranta.left(34);
        QTest::newRow("corto") << QStringLiteral("0123456789") << 34
                               << QByteArray("0123456789") + QByteArray(24, ' ')
                               << QStringLiteral("0123456789") + QString(24, u' ');
        QTest::newRow("accenti") << QStringLiteral("Forlì Cantù è") << 13
                                 << QByteArray("Forl\xec Cant\xf9 \xe8")
                                 << QStringLiteral("Forlì Cantù è");
        QTest::newRow("euro e virgolette")
            << QStringLiteral("€ “x” …") << 7 << QByteArray("\x80 \x93x\x94 \x85")
            << QStringLiteral("€ “x” …");
        QTest::newRow("fuori da cp1252")
            << QStringLiteral("Ωx😀y") << 4 << QByteArray("?x?y") << QStringLiteral("?x?y");
        QTest::newRow("vuoto") << QString() << 2 << QByteArray("  ") << QStringLiteral("  ");
    }
    void campiTesto() {
        QFETCH(QString, testo);
        QFETCH(int, larghezza);
        QFETCH(QByteArray, byte);
        QFETCH(QString, letto);
        QByteArray record(3, 'x');
        scriviTesto(record, 3, larghezza, testo);
        QCOMPARE(record, QByteArray("xxx") + byte);
        QCOMPARE(leggiTesto(record, 3, larghezza), letto);
    }

    void tuttiIByteTornanoUguali() {
        QByteArray tutti;
        for (int b = 1; b < 256; ++b)
            tutti.append(char(b));
        QCOMPARE(aCp1252(daCp1252(tutti)), tutti);
    }

    void recordOltreLaFine() {
        FileRecord f;
        QVERIFY(apriFileDati(f, NOME_LISTA, 37).ok);
        QVERIFY(f.scrivi(1, recordComune("Roma", "RM", "00100")).ok);
        QByteArray r;
        QVERIFY(f.leggi(9000, r).ok);
        QCOMPARE(r, QByteArray(37, '\0'));
        QCOMPARE(decodificaComune(r).comune, QString());
        QCOMPARE(leggiIntero(r, 0), qint16(0));
        QVERIFY(f.chiudi().ok);
    }

    void scritturaOltreLaFineEstende() {
        FileRecord f;
        QVERIFY(apriFileDati(f, NOME_CANC, 4).ok);
        QVERIFY(f.scrivi(3, "abcd").ok);
        QVERIFY(f.chiudi().ok);
        QCOMPARE(contenuto(NOME_CANC), QByteArray(8, '\0') + "abcd");
    }

    void lunghezzaNonMultiplaNonEErrore() {
        scriviFile(NOME_CANC, "abcdef"); // one record and a half of 4 bytes
        FileRecord f;
        QVERIFY(apriFileDati(f, NOME_CANC, 4).ok);
        QByteArray r;
        QVERIFY(f.leggi(2, r).ok);
        QCOMPARE(r, QByteArray("ef\0\0", 4));
        QVERIFY(f.scrivi(1, "WXYZ").ok);
        QVERIFY(f.chiudi().ok);
        QCOMPARE(contenuto(NOME_CANC), QByteArray("WXYZef")); // not truncated, not padded
    }

    // A data folder that cannot be written, as for any user (root included: the seam stands in
    // for the permissions, which do not stop root): a counter cannot be saved, the failure says
    // which file and why, nothing on disk changes, and what is there still reads.
    void cartellaNonScrivibile() {
        const QByteArray impost = QByteArray::fromHex("010000000200000003000000");
        scriviFile(NOME_IMPOST, impost);
        const QStringList file = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
        iniettaGuasto(OperazioneDisco::apertura, 1, EACCES, true);

        const Esito e = scriviContatore(RECORD_ESECUTORI, 9);
        QVERIFY(!e.ok);
        QCOMPARE(e.codice, EACCES);
        QCOMPARE(e.motivo, QStringLiteral("Impossibile aprire \"%1\": permesso negato")
                               .arg(percorsoFile(NOME_IMPOST)));
        nEsecutori = 9;
        const Esito tutti = scriviContatori(NOME_IMPOST2);
        QVERIFY(!tutti.ok);
        QVERIFY2(tutti.motivo.contains(percorsoFile(NOME_IMPOST2)), qPrintable(tutti.motivo));

        QCOMPARE(contenuto(NOME_IMPOST), impost);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), file);
        QVERIFY(leggiContatori().ok);
        QCOMPARE(nEsecutori, qint16(1));
        QCOMPARE(nCausali, qint16(3));
    }

    // An I/O error part-way through reading the counters: the failure with its reason; the
    // counters read before it have their new value, the others stay as they were.
    void contatoriLettiInParte() {
        scriviFile(NOME_IMPOST, QByteArray::fromHex("050000000600000007000000"));
        nEsecutori = nIntestati = nCausali = 0;
        iniettaGuasto(OperazioneDisco::lettura, 2, EIO);
        const Esito e = leggiContatori();
        QVERIFY(!e.ok);
        QCOMPARE(e.codice, EIO);
        QVERIFY2(e.motivo.startsWith(
                     QStringLiteral("Impossibile leggere \"%1\"").arg(percorsoFile(NOME_IMPOST))),
                 qPrintable(e.motivo));
        QCOMPARE(nEsecutori, qint16(5));
        QCOMPARE(nIntestati, qint16(0));
        QCOMPARE(nCausali, qint16(0));
    }

    void listaAssente() {
        tabComuni.assign(NUM_COMUNI, RecComune{"x", "y", "z"});
        QVERIFY(caricaComuni().ok);
        QCOMPARE(contenuto(NOME_LISTA), QByteArray()); // created empty
        QCOMPARE(int(tabComuni.size()), NUM_COMUNI);
        QCOMPARE(tabComuni.front().comune, QString());
        QCOMPARE(tabComuni.back().cap, QString());
    }

    void listaPiuLungaEPiuCorta_data() {
        QTest::addColumn<int>("record");
        QTest::newRow("9000") << 9000;
        QTest::newRow("10") << 10;
    }
    void listaPiuLungaEPiuCorta() {
        QFETCH(int, record);
        QByteArray dati;
        for (int n = 1; n <= record; ++n)
            dati +=
                recordComune(QStringLiteral("Comune%1").arg(n), "AA", QString::number(n % 100000));
        scriviFile(NOME_LISTA, dati + "xx"); // a torn last record too
        QVERIFY(caricaComuni().ok);
        QCOMPARE(int(tabComuni.size()), NUM_COMUNI);
        const int ultima = std::min(record, NUM_COMUNI);
        QCOMPARE(tabComuni[ultima - 1].comune,
                 QStringLiteral("Comune%1").arg(ultima).leftJustified(30));
        if (ultima < NUM_COMUNI) {
            QCOMPARE(tabComuni[ultima].comune, QStringLiteral("xx"));
            QCOMPARE(tabComuni[ultima + 1].comune, QString());
        }
    }

    void nomeA12LettereConSpazi() {
        scriviFile(NOME_LISTA, recordComune("Sangiustiano", "PG", "06100"));
        QVERIFY(caricaComuni().ok);
        QCOMPARE(tabComuni[0].comune, QStringLiteral("Sangiustiano") + QString(18, u' '));
        QCOMPARE(tabComuni[0].provincia, QStringLiteral("PG"));
        QCOMPARE(tabComuni[0].cap, QStringLiteral("06100"));
    }
    // Something other than a regular file under a data file's name is refused at once: a named
    // pipe would otherwise keep the open (or the read) waiting for ever.
    void fileSpecialiRifiutatiSenzaAttesa_data() {
        QTest::addColumn<QString>("tipo");
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("directory") << "cartella";
        QTest::newRow("device behind a link") << "dispositivo";
    }
    void fileSpecialiRifiutatiSenzaAttesa() {
        QFETCH(QString, tipo);
        for (const QString& nome : {NOME_LISTA, NOME_IMPOST}) {
            const QByteArray percorso = QFile::encodeName(percorsoFile(nome));
            if (tipo == "fifo")
                QCOMPARE(::mkfifo(percorso.constData(), 0666), 0);
            else if (tipo == "cartella")
                QVERIFY(QDir().mkdir(percorsoFile(nome)));
            else
                QVERIFY(QFile::link("/dev/zero", percorsoFile(nome)));
        }
        QElapsedTimer tempo;
        tempo.start();
        const Esito lista = caricaComuni();
        const Esito contatori = leggiContatori();
        const Esito scrittura = scriviContatore(RECORD_CAUSALI, 1);
        QVERIFY(!lista.ok);
        QVERIFY(!contatori.ok);
        QVERIFY(!scrittura.ok);
        QVERIFY2(lista.motivo.contains(percorsoFile(NOME_LISTA)), qPrintable(lista.motivo));
        QVERIFY(tempo.elapsed() < 5000);
        for (const Accesso a : {Accesso::lettura, Accesso::letturaScrittura}) {
            FileRecord f;
            QVERIFY(!apriFileDati(f, NOME_IMPOST, 4, a).ok);
        }
    }

    // "lista" is only read: it works when it cannot be written, as a shipped read-only file.
    void listaSoloLettura() {
        scriviFile(NOME_LISTA, recordComune("Roma", "RM", "00100"));
        iniettaGuasto(OperazioneDisco::apertura, 1, EACCES, true); // no open for writing works
        QVERIFY(caricaComuni().ok);
        QCOMPARE(tabComuni[0].comune, QStringLiteral("Roma").leftJustified(30));
        QVERIFY(!scriviContatore(RECORD_ESECUTORI, 1).ok); // the fault is real
    }

    // A failure reported for a counter write means "impost" did not change, then or later:
    // nothing is left in a buffer to be written when the file is closed, and a value that
    // reached the system's cache before the sync failed is put back.
    void contatoreNonScrittoResta_data() {
        QTest::addColumn<int>("operazione");
        QTest::addColumn<int>("codice");
        QTest::newRow("disk full at the write") << int(OperazioneDisco::scrittura) << int(ENOSPC);
        QTest::newRow("I/O error at the sync")
            << int(OperazioneDisco::sincronizzazione) << int(EIO);
        QTest::newRow("cannot open for writing") << int(OperazioneDisco::apertura) << int(EROFS);
    }
    void contatoreNonScrittoResta() {
        QFETCH(int, operazione);
        QFETCH(int, codice);
        const QByteArray prima = QByteArray::fromHex("0300000007000000");
        scriviFile(NOME_IMPOST, prima);
        iniettaGuasto(OperazioneDisco(operazione), 1, codice);
        const Esito e = scriviContatore(RECORD_CAUSALI, 9); // would lengthen the file too
        QVERIFY(!e.ok);
        QCOMPARE(e.codice, codice);
        QVERIFY2(e.motivo.contains(percorsoFile(NOME_IMPOST)), qPrintable(e.motivo));
        QCOMPARE(contenuto(NOME_IMPOST), prima);
        // The next write goes through normally.
        QVERIFY(scriviContatore(RECORD_CAUSALI, 9).ok);
        QCOMPARE(contenuto(NOME_IMPOST), prima + QByteArray::fromHex("09000000"));
    }

    // The seam counts calls of each kind, and a fault hits exactly the call it names.
    void guastoAllaNesimaChiamata() {
        FileRecord f;
        QVERIFY(apriFileDati(f, NOME_CANC, 4).ok);
        iniettaGuasto(OperazioneDisco::scrittura, 2, ENOSPC);
        QVERIFY(f.scrivi(1, "aaaa").ok);
        const Esito e = f.scrivi(2, "bbbb");
        QVERIFY(!e.ok);
        QCOMPARE(e.codice, ENOSPC);
        QVERIFY(e.motivo.contains(QStringLiteral("il disco è pieno")));
        QVERIFY(f.scrivi(3, "cccc").ok);
        QVERIFY(f.chiudi().ok);
        QCOMPARE(contenuto(NOME_CANC), QByteArray("aaaa\0\0\0\0cccc", 12));
        QCOMPARE(operazioniEseguite(OperazioneDisco::scrittura), 3);
    }

    // One copy per data folder; the lock of a copy that is no longer running is taken over.
    void bloccoDellaCartella() {
        auto primo = std::make_unique<BloccoCartellaDati>();
        QCOMPARE(primo->prendi(m_dir->path()), BloccoCartellaDati::Stato::preso);
        BloccoCartellaDati secondo;
        QCOMPARE(secondo.prendi(m_dir->path()), BloccoCartellaDati::Stato::giaInUso);
        primo.reset();
        QCOMPARE(secondo.prendi(m_dir->path()), BloccoCartellaDati::Stato::preso);
    }

    void bloccoAbbandonatoRipreso() {
        // A lock file written by a process that has ended, as a crash or a kill leaves it.
        QProcess figlio;
        figlio.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(figlio.waitForStarted());
        const qint64 pid = figlio.processId();
        figlio.kill();
        QVERIFY(figlio.waitForFinished());
        scriviFile(NOME_BLOCCO, QByteArray::number(pid) + "\ntarvessi\n" +
                                    QSysInfo::machineHostName().toUtf8() + "\n");
        BloccoCartellaDati blocco;
        QCOMPARE(blocco.prendi(m_dir->path()), BloccoCartellaDati::Stato::preso);
        // Now it is ours: another copy is kept out.
        BloccoCartellaDati altro;
        QCOMPARE(altro.prendi(m_dir->path()), BloccoCartellaDati::Stato::giaInUso);
    }

    // A copy killed between making the lock file and writing its process id into it leaves an
    // empty file (the kill loop found one); a damaged one is no better. Neither may keep the
    // program out for good.
    void bloccoVuotoOGuastoRipreso_data() {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\xff\xfe nonsense");
    }
    void bloccoVuotoOGuastoRipreso() {
        QFETCH(QByteArray, contenuto);
        scriviFile(NOME_BLOCCO, contenuto);
        BloccoCartellaDati blocco;
        QCOMPARE(blocco.prendi(m_dir->path()), BloccoCartellaDati::Stato::preso);
        BloccoCartellaDati altro;
        QCOMPARE(altro.prendi(m_dir->path()), BloccoCartellaDati::Stato::giaInUso);
    }

    void memoriaDelleTabelle() {
        // The big tables' memory: pieces side by side, one grown and so given back out of
        // order, then the last one given back and taken again.
        using Grande = std::vector<quint32, AllocatoreGrande<quint32>>;
        const std::size_t n = 300001; // 1.2 MB, not a whole number of pages
        Grande a(n), b(n);
        std::iota(a.begin(), a.end(), 0u);
        std::iota(b.begin(), b.end(), 1000000u);
        QVERIFY(a.data() + n <= b.data() || b.data() + n <= a.data());
        for (quint32 i = 0; i < n; ++i)
            b.push_back(i); // b moves; its old piece shares a page with a's end
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != i || b[i] != 1000000u + i || b[n + i] != i)
                QFAIL(qPrintable(QStringLiteral("changed at %1").arg(i)));
        // Without a region (the sanitizer builds) both come from the heap, which gives no
        // such promise.
        if (memoriagrande::contiene(b.data())) {
            const quint32* posto = b.data();
            const std::size_t capacita = b.capacity();
            b = Grande();
            Grande c;
            c.reserve(capacita);
            QCOMPARE(c.data(), posto);
        }
        QCOMPARE(a.back(), quint32(n - 1));
    }
};

QTEST_GUILESS_MAIN(TstStorage)
#include "tst_storage.moc"
