#pragma once

#include "archives/archivio.h"
#include "guasti.h"
#include "storage/contatori.h"
#include "storage/percorsi.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

// An empty temporary data folder for one test. It is the program's data folder and the current
// directory (start-up takes its data folder from there). The program's global state starts
// clean here, and only here: the archive counters in memory at 0, no disk fault armed, no probe
// on the disk. When the folder goes, the current directory goes back to the one the test
// program started in and no fault or probe outlives the test.
class CartellaDati {
public:
    CartellaDati() {
        partenza(); // taken before the first folder becomes current
        if (m_dir.isValid()) {
            QDir::setCurrent(m_dir.path());
            impostaPercorsoDati(m_dir.path());
        }
        nEsecutori = nIntestati = nCausali = 0;
        togliGuasti();
    }
    ~CartellaDati() {
        togliGuasti();
        if (QDir::currentPath() == m_dir.path())
            QDir::setCurrent(partenza());
    }
    CartellaDati(const CartellaDati&) = delete;
    CartellaDati& operator=(const CartellaDati&) = delete;

    bool valida() const { return m_dir.isValid() && QDir::currentPath() == m_dir.path(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& nome) const { return m_dir.filePath(nome); }

private:
    static const QString& partenza() {
        static const QString cartella = QDir::currentPath();
        return cartella;
    }

    QTemporaryDir m_dir;
};

// Any file by its path; a file that cannot be read reads as "<assente>".
inline QByteArray leggi(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<assente>");
}
inline void scrivi(const QString& percorso, const QByteArray& dati) {
    QFile f(percorso);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(percorso));
    QCOMPARE(f.write(dati), dati.size());
}

// A file of the data folder by its name (NOME_IMPOST, ...).
inline QByteArray contenuto(const QString& nome) {
    return leggi(percorsoFile(nome));
}
inline void scriviFile(const QString& nome, const QByteArray& dati) {
    scrivi(percorsoFile(nome), dati);
}
inline bool esiste(const QString& nome) {
    return QFileInfo::exists(percorsoFile(nome));
}

// The `volta`-th call of kind `op` on the data file `nome` fails with `codice`. (iniettaGuasto
// counts the calls of a kind on every file.)
inline void guastoSulFile(OperazioneDisco op, const QString& nome, int volta, int codice) {
    auto contate = std::make_shared<int>(0);
    impostaSonda([=](OperazioneDisco o, const QString& percorso) {
        if (o != op || percorso != percorsoFile(nome))
            return 0;
        return ++*contate == volta ? codice : 0;
    });
}

// Copies every file of a folder, hidden ones included: what a kill at that moment would leave.
inline void fotografa(const QString& da, const QString& a) {
    QDir(a).removeRecursively();
    QDir().mkpath(a);
    for (const QFileInfo& fi : QDir(da).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::copy(fi.filePath(), a + QLatin1Char('/') + fi.fileName());
}

// A kill at every instant of an operation: the data folder as it stands before each call the
// operation makes to the disk (after the one before it), and once more at the end. Each copy
// is named after the call it precedes.
struct PuntoDiUccisione {
    QString passo; // "3: rinomina /tmp/.../archesecutori"
    QString cartella;
};
template <class Operazione>
std::vector<PuntoDiUccisione> uccisioniDurante(const QTemporaryDir& dove, Operazione operazione) {
    static const char* const nomi[] = {"apertura", "scrittura",    "sincronizzazione",
                                       "rinomina", "eliminazione", "troncamento",
                                       "lettura",  "permessi",     "collegamento"};
    std::vector<PuntoDiUccisione> punti;
    const QString dati = percorsoDati();
    const auto scatta = [&](const QString& passo) {
        const QString copia = dove.filePath(QString::number(punti.size()));
        fotografa(dati, copia);
        punti.push_back({QString::number(punti.size() + 1) + QStringLiteral(": ") + passo, copia});
    };
    impostaSonda([&](OperazioneDisco op, const QString& percorso) {
        if (op != OperazioneDisco::lettura) // a read changes nothing a kill could leave
            scatta(QString::fromLatin1(nomi[int(op)]) + QLatin1Char(' ') + percorso);
        return 0;
    });
    operazione();
    impostaSonda({});
    scatta(QStringLiteral("fine"));
    return punti;
}

// Starts from the data folder `cartella` as a new process of the program does (the counters it
// starts with, then the archives' start-up); returns the problems start-up reports.
inline QStringList riavvia(const QString& cartella) {
    impostaPercorsoDati(cartella);
    nEsecutori = nIntestati = nCausali = 0;
    return avviaArchivi();
}

// The items of an archive's list in record order, or the reason it cannot be read.
inline QStringList voci(const DescrizioneArchivio& d) {
    QStringList v;
    if (const Esito e = vociElenco(d, v); !e)
        return {QStringLiteral("<errore> ") + e.motivo};
    return v;
}
