/*
 * Builds three archives of fixed-width Latin-1 records in memory, then writes them out together
 * with a file of counts. A single loop derives every record from its index, with no random source,
 * so repeated runs give the same bytes. Records follow one another without separators, so the
 * padding done by campo is what keeps them aligned. Files already there under those names are
 * overwritten, so the current directory must be chosen before the call.
 */
#pragma once

#include "archives/archivio.h"
#include "storage/percorsi.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <iterator>

// Three full archives (32767 entries each) in the current directory, for the benchmarks:
// payers with realistic surnames (many shared), account holders and reasons.
namespace archivipieni {

inline const char* const COGNOMI[] = {
    "Rossi",      "Russo",   "Ferrari",   "Esposito",   "Bianchi",    "Romano",     "Colombo",
    "Ricci",      "Marino",  "Greco",     "Bruno",      "Gallo",      "Conti",      "De Luca",
    "Mancini",    "Costa",   "Giordano",  "Rizzo",      "Lombardi",   "Moretti",    "Barbieri",
    "Fontana",    "Santoro", "Mariani",   "Rinaldi",    "Caruso",     "Ferrara",    "Galli",
    "Martini",    "Leone",   "Longo",     "Gentile",    "Martinelli", "Vitale",     "Lombardo",
    "Serra",      "Coppola", "De Santis", "D'Angelo",   "Marchetti",  "Parisi",     "Villa",
    "Conte",      "Ferraro", "Ferri",     "Fabbri",     "Bianco",     "Marini",     "Grasso",
    "Valentini",  "Messina", "Sala",      "De Angelis", "Gatti",      "Pellegrini", "Palumbo",
    "Sanna",      "Farina",  "Rizzi",     "Monti",      "Cattaneo",   "Morelli",    "Amato",
    "Silvestri",  "Mazza",   "Testa",     "Grassi",     "Pellegrino", "Carbone",    "Giuliani",
    "Benedetti",  "Barone",  "Rossetti",  "Caputo",     "Montanari",  "Guerra",     "Palmieri",
    "Bernardi",   "Martino", "Fiore",     "De Rosa",    "Ferretti",   "Bellini",    "Basile",
    "Riva",       "Donati",  "Piras",     "Vitali",     "Battaglia",  "Sartori",    "Neri",
    "Costantini", "Milani",  "Pagano",    "Ruggiero",   "Sorrentino", "D'Amico",    "Orlando",
    "Damico",     "Negri",   "Éboli",     "de Luca"};
inline const char* const NOMI[] = {"Mario",     "Giuseppe",   "Anna",     "Maria", "Luca",
                                   "Francesca", "Marco",      "Giovanni", "Paola", "Laura",
                                   "Andrea",    "Chiara",     "Stefano",  "Elena", "Roberto",
                                   "Sara",      "Alessandro", "Giulia"};

inline QByteArray campo(const QString& testo, int larghezza) {
    // Converting before cutting makes the width count bytes of the file: "Éboli" takes 5 bytes
    // here, though 6 in UTF-8. Longer text is cut, shorter text padded with spaces.
    return testo.toLatin1().left(larghezza).leftJustified(larghezza, ' ');
}

inline void scrivi(const QString& nome, const QByteArray& dati) {
    // No separator is added, so the name has to bring its own leading slash.
    QFile f(QDir::currentPath() + nome);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(dati) != dati.size())
        qFatal("cannot write %s", qPrintable(f.fileName()));
}

} // namespace archivipieni

inline void preparaArchiviPieni() {
    using namespace archivipieni;
    QByteArray esecutori, intestati, causali;
    const int nc = int(std::size(COGNOMI));
    const int nn = int(std::size(NOMI));
    for (int i = 0; i < MAX_VOCI; ++i) {
        // 7919 shares no factor with the 102 surnames, so all come up before one repeats: i = 1
        // gives index 65, "Testa1". Multiples of 3 stay without a number, and since 102 is
        // divisible by 3 they always fall on the same 34 surnames, each repeated about 320 times.
        const QString cognome = QString::fromUtf8(COGNOMI[(i * 7919) % nc]) +
                                (i % 3 ? QString::number(i % 991) : QString());
        // 24 + 24 + 24 + 5 + 18 = 95 bytes per record.
        esecutori += campo(cognome, 24) + campo(QString::fromUtf8(NOMI[i % nn]), 24) +
                     campo(QStringLiteral("Via Roma %1").arg(i), 24) +
                     campo(QStringLiteral("00100"), 5) + campo(QStringLiteral("Roma"), 18);
        intestati += campo(QString::number(100000 + i), 12) +
                     campo(QStringLiteral("Ente numero %1").arg(i), 34) +
                     campo(QStringLiteral("Ufficio"), 34);
        causali += campo(QStringLiteral("Causale di pagamento numero %1").arg(i), 80) +
                   campo(QStringLiteral("seconda riga"), 80);
    }
    scrivi(NOME_ARCHESECUTORI, esecutori);
    scrivi(NOME_ARCHINTESTATI, intestati);
    scrivi(NOME_ARCHCAUSALI, causali);
    QByteArray impost;
    // Each count is a 4-byte little-endian integer and must equal the number of records written
    // above.
    for (int n = 0; n < 3; ++n)
        impost += QByteArray::fromHex("ff7f0000"); // 32767
    scrivi(NOME_IMPOST, impost);
}
