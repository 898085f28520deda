#include "cartelladati.h"
#include "recordarchivi.h"
#include "storage/blocco.h"
#include "storage/codifica.h"
#include "storage/comuni.h"
#include "storage/contatori.h"
#include "storage/disco.h"
#include "storage/filerecord.h"
#include "storage/percorsi.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <cerrno>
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
    }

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
        const mode_t maschera = ::umask(022);
        QCOMPARE(primo->prendi(m_dir->path()), BloccoCartellaDati::Stato::preso);
        ::umask(maschera);
        // The user's alone, as every file of the data folder.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(m_dir->path() + NOME_BLOCCO).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0600);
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

    // The lock file is there but no copy could hold it: start-up says what is wrong with it,
    // naming it, instead of "already open"; a lock a running copy holds still says that.
    void bloccoGuasto_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("folder") << "cartella"
                                << "è una cartella, non un file";
        QTest::newRow("unreadable") << "illeggibile"
                                    << "non si può leggere: permesso negato";
        QTest::newRow("symbolic link") << "collegamento"
                                       << "è un collegamento simbolico";
        QTest::newRow("named pipe") << "fifo"
                                    << "non è un file regolare";
    }
    void bloccoGuasto() {
        QFETCH(QString, tipo);
        QFETCH(QString, motivo);
        const QString blocco = m_dir->path() + NOME_BLOCCO;
        const QByteArray nome = QFile::encodeName(blocco);
        if (tipo == "cartella")
            QVERIFY(QDir().mkdir(blocco));
        else if (tipo == "collegamento")
            QVERIFY(QFile::link(m_dir->path() + "/altrove", blocco));
        else if (tipo == "fifo")
            QCOMPARE(::mkfifo(nome.constData(), 0600), 0);
        else {
            scriviFile(NOME_BLOCCO, "123\n");
            QVERIFY(QFile::setPermissions(blocco, {}));
        }
        // Root reads any file: the unreadable case is tried as another user.
        const bool comeAltro = tipo == "illeggibile" && ::geteuid() == 0;
        if (comeAltro) {
            QVERIFY(QFile::setPermissions(m_dir->path(),
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ExeOther));
            QCOMPARE(::seteuid(65534), 0);
        }
        BloccoCartellaDati b;
        const BloccoCartellaDati::Stato stato = b.prendi(m_dir->path());
        if (comeAltro)
            QCOMPARE(::seteuid(0), 0);
        QCOMPARE(stato, BloccoCartellaDati::Stato::guasto);
        QCOMPARE(b.motivo(), QStringLiteral("Il file di blocco \"%1\" %2.").arg(blocco, motivo));
        QVERIFY(QFileInfo(blocco).exists() || QFileInfo(blocco).isSymLink()); // left as it was
    }

    // --- Replacing a whole file ------------------------------------------------------------

    // A replaced file keeps its permissions (a private list stays private); a new one in the
    // data folder is the user's alone whatever the umask, one elsewhere (a list exported to the
    // user's documents) gets those of any new file of the user. The new content is there
    // whole, nothing else is.
    void sostituzioneTienePermessi_data() {
        QTest::addColumn<bool>("esisteva");
        QTest::addColumn<int>("permessi");
        QTest::addColumn<QString>("cartella"); // under the data folder; empty: the data folder
        QTest::addColumn<int>("nuovo");
        QTest::newRow("0600 file") << true << 0600 << QString() << 0;
        QTest::newRow("0640 file") << true << 0640 << QString() << 0;
        QTest::newRow("0644 file elsewhere") << true << 0644 << QStringLiteral("documenti") << 0;
        QTest::newRow("new file in the data folder") << false << 0 << QString() << 0600;
        QTest::newRow("new file elsewhere") << false << 0 << QStringLiteral("documenti") << 0644;
    }
    void sostituzioneTienePermessi() {
        QFETCH(bool, esisteva);
        QFETCH(int, permessi);
        QFETCH(QString, cartella);
        QFETCH(int, nuovo);
        QVERIFY(QDir(m_dir->path()).mkpath(cartella.isEmpty() ? QStringLiteral(".") : cartella));
        const QString dove = cartella.isEmpty() ? m_dir->path() : m_dir->filePath(cartella);
        const QString percorso = dove + QStringLiteral("/elenco.csv");
        const QByteArray nome = QFile::encodeName(percorso);
        if (esisteva) {
            scrivi(percorso, "vecchio");
            QCOMPARE(::chmod(nome.constData(), mode_t(permessi)), 0);
        }
        const mode_t maschera = ::umask(022);
        const Esito e = sostituisciFile(percorso, "nuovo contenuto");
        ::umask(maschera);
        QVERIFY2(e.ok, qPrintable(e.motivo));
        QCOMPARE(leggi(percorso), QByteArray("nuovo contenuto"));
        struct stat st {};
        QCOMPARE(::stat(nome.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), esisteva ? permessi : nuovo);
        QCOMPARE(QDir(dove).entryList(QDir::Files | QDir::Hidden), QStringList{"elenco.csv"});
    }

    // Every step of a replacement failing once: the old file stays as it was and no new file
    // is left beside it, named or not.
    void sostituzioneCheFallisce_data() {
        QTest::addColumn<int>("operazione");
        QTest::newRow("cannot create") << int(OperazioneDisco::apertura);
        QTest::newRow("disk full") << int(OperazioneDisco::scrittura);
        QTest::newRow("sync fails") << int(OperazioneDisco::sincronizzazione);
        QTest::newRow("permissions fail") << int(OperazioneDisco::permessi);
        QTest::newRow("naming fails") << int(OperazioneDisco::collegamento);
        QTest::newRow("rename fails") << int(OperazioneDisco::rinomina);
    }
    void sostituzioneCheFallisce() {
        QFETCH(int, operazione);
        const QString percorso = m_dir->filePath("bollettino.trv");
        scrivi(percorso, "vecchio");
        iniettaGuasto(OperazioneDisco(operazione), 1, EIO);
        const Esito e = sostituisciFile(percorso, "nuovo");
        QVERIFY(!e.ok);
        QVERIFY2(e.motivo.contains(percorso) && e.motivo.contains(descriviErrore(EIO)),
                 qPrintable(e.motivo));
        QCOMPARE(leggi(percorso), QByteArray("vecchio"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"bollettino.trv"});
    }

    // While a new file is being written it has no name: a kill then leaves nothing. A program
    // that writes by name (the PDF printer) reaches it all the same.
    void fileNuovoSenzaNome() {
        const QString percorso = m_dir->filePath("bollettino.pdf");
        {
            FileNuovo nuovo(percorso);
            QVERIFY(nuovo.apri().ok);
            QFile perNome(nuovo.percorsoDiScrittura());
            QVERIFY(perNome.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(perNome.write("%PDF-1.4"), qint64(8));
            perNome.close();
            QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
            QVERIFY(nuovo.metti().ok);
        }
        QCOMPARE(leggi(percorso), QByteArray("%PDF-1.4"));
        {
            FileNuovo abbandonato(percorso); // never put in place: the old file stays
            QVERIFY(abbandonato.apri().ok);
            QVERIFY(abbandonato.scrivi("mezzo").ok);
        }
        QCOMPARE(leggi(percorso), QByteArray("%PDF-1.4"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"bollettino.pdf"});
    }

    void nomiTemporanei_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("temporaneo");
        QTest::newRow("ours") << ".bollettino.pdf.0a1b2c3d.nuovo" << true;
        QTest::newRow("a user's file") << "bollettino.pdf" << false;
        QTest::newRow("the launcher's copy") << ".lista.nuovo" << false;
        QTest::newRow("not hex") << ".x.pdf.0a1b2c3z.nuovo" << false;
    }
    void nomiTemporanei() {
        QFETCH(QString, nome);
        QFETCH(bool, temporaneo);
        QCOMPARE(eNomeTemporaneo(nome), temporaneo);
    }
};

QTEST_GUILESS_MAIN(TstStorage)
#include "tst_storage.moc"
