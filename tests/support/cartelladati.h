#pragma once

#include "storage/contatori.h"
#include "storage/percorsi.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// An empty temporary data folder for one test. It is the program's data folder and the current
// directory (start-up takes its data folder from there), and the archive counters in memory
// start at 0. When the folder goes, the current directory goes back to the one the test
// program started in.
class CartellaDati {
public:
    CartellaDati() {
        partenza(); // taken before the first folder becomes current
        if (m_dir.isValid()) {
            QDir::setCurrent(m_dir.path());
            impostaPercorsoDati(m_dir.path());
        }
        nEsecutori = nIntestati = nCausali = 0;
    }
    ~CartellaDati() {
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
