/*
 * Keeps a small text note on disk so that a batch of PDFs cut short by a kill can be finished or
 * removed at the next start. A run calls creaCartella, which saves the note and then makes the
 * hidden folder, and later spostamenti, which saves it again with the moves; the destructor
 * deletes it. riprendiLavoriInterrotti reads what was left, and its parsing must change together
 * with scrivi. The "sposta" lines decide the outcome: with them the moves are completed, without
 * them the folder is only removed.
 */
#include "print/lavorointerrotto.h"

#include "storage/disco.h"
#include "storage/percorsi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <cerrno>
#include <sys/stat.h>

namespace {
// Compared whole with a note's first line: after a change of this text, notes already on disk
// count as invalid and are deleted, not resumed.
const QByteArray INTESTAZIONE = QByteArrayLiteral("Tarvessi: un PDF per ogni riga");
const QString PREFISSO_NOTA = QStringLiteral(".lavoro-pdf-");

QString casuale() {
    // Padded with zeros to eight lowercase digits (0x2af gives "000002af"), because the patterns
    // that recognise notes and folders accept exactly eight.
    return QStringLiteral("%1").arg(uint(QRandomGenerator::global()->generate()), 8, 16, QChar(u'0'));
}

// Paths may hold any character but "/" and NUL: each is written percent-encoded, one a field.
QByteArray codifica(const QString& s) {
    // Spaces and line ends are encoded too, so the reader can split on them: "/a b" becomes
    // "%2Fa%20b".
    return QUrl::toPercentEncoding(s);
}
QString decodifica(const QByteArray& b) {
    return QUrl::fromPercentEncoding(b);
}

// The recovery deletes this folder with all its contents, so the name must match in full. An empty
// path, from a note without a "cartella" line, fails as not absolute.
bool eCartellaDiLavoro(const QString& percorso) {
    static const QRegularExpression nome(QStringLiteral("^\\.tarvessi-[0-9a-f]{8}$"));
    return QDir::isAbsolutePath(percorso) && nome.match(QFileInfo(percorso).fileName()).hasMatch();
}
} // namespace

NotaLavoro::~NotaLavoro() {
    if (!m_nota.isEmpty())
        (void)elimina(m_nota);
}

Esito NotaLavoro::scrivi() {
    QByteArray testo = INTESTAZIONE + '\n';
    testo += "cartella " + codifica(m_lavoro) + '\n';
    for (const auto& [da, a] : m_daA)
        testo += "sposta " + codifica(da) + ' ' + codifica(a) + '\n';
    return sostituisciFile(m_nota, testo);
}

Esito NotaLavoro::creaCartella(const QString& cartella, QString& lavoro) {
    // Absolute, since the next start may have another current folder and refuses a relative path.
    const QString dir = QDir(cartella).absolutePath();
    for (int prova = 0; prova < 100; ++prova) {
        m_lavoro = dir + QStringLiteral("/.tarvessi-") + casuale();
        // Tested before the note is written: a note naming a folder that was already there would
        // have the next start delete it.
        if (QFileInfo::exists(m_lavoro))
            continue;
        if (m_nota.isEmpty())
            m_nota = percorsoFile(u'/' + PREFISSO_NOTA + casuale());
        // The note first: a kill between the two leaves a note naming no folder, which the next
        // start just removes.
        if (Esito e = scrivi(); !e) {
            m_nota.clear();
            return e;
        }
        // mkdir checks and creates in one step, so a name taken since the test above gives EEXIST
        // and another try. Any other error would come back with every name and ends the loop at
        // once.
        if (::mkdir(QFile::encodeName(m_lavoro).constData(), 0700) == 0) {
            lavoro = m_lavoro;
            return Esito::riuscito();
        }
        if (errno != EEXIST)
            return Esito::diSistema(
                QStringLiteral("Non è possibile scrivere nella cartella "
                               "\"%1\": %2")
                    .arg(QDir::toNativeSeparators(cartella), descriviErrore(errno)),
                errno);
    }
    return Esito::errore(QStringLiteral("Non è possibile creare una cartella di lavoro in \"%1\".")
                             .arg(QDir::toNativeSeparators(cartella)));
}

// From this write on, a kill leads to the moves being completed rather than the folder being
// dropped, so the files must be whole by now.
Esito NotaLavoro::spostamenti(const QList<QPair<QString, QString>>& daA) {
    m_daA = daA;
    return scrivi();
}

QStringList riprendiLavoriInterrotti(const QString& cartellaDati) {
    QStringList detti;
    static const QRegularExpression nomeNota(QStringLiteral("^\\.lavoro-pdf-[0-9a-f]{8}$"));
    const QDir dati(cartellaDati);
    for (const QString& nome : dati.entryList({PREFISSO_NOTA + u'*'}, QDir::Files | QDir::Hidden)) {
        if (!nomeNota.match(nome).hasMatch())
            continue;
        const QString nota = dati.filePath(nome);
        QFile f(nota);
        // A note that cannot be opened or is over 16 MiB stays where it is, unlike one with wrong
        // contents, which is deleted below.
        if (!f.open(QIODevice::ReadOnly) || f.size() > 16 * 1024 * 1024)
            continue;
        const QList<QByteArray> righe = f.readAll().split('\n');
        f.close();
        QString lavoro;
        QList<QPair<QString, QString>> daA;
        bool valida = !righe.isEmpty() && righe.front() == INTESTAZIONE;
        for (qsizetype i = 1; valida && i < righe.size(); ++i) {
            const QList<QByteArray> campi = righe[i].split(' ');
            if (righe[i].isEmpty())
                continue;
            if (campi.size() == 2 && campi[0] == "cartella")
                lavoro = decodifica(campi[1]);
            else if (campi.size() == 3 && campi[0] == "sposta")
                daA.append({decodifica(campi[1]), decodifica(campi[2])});
            else
                valida = false;
        }
        // Only what this program could have written: a hidden folder of its own kind, files of
        // that folder by name, moved beside it.
        valida = valida && eCartellaDiLavoro(lavoro);
        // The folder the user chose is the parent of the hidden one; every destination must lie
        // directly in it.
        const QString scelta = QFileInfo(lavoro).absolutePath();
        for (const auto& [da, a] : daA)
            valida = valida && !da.contains(u'/') && QFileInfo(a).absolutePath() == scelta;
        if (!valida) {
            (void)elimina(nota);
            continue;
        }
        // Read before the folder is removed below. If it was never made and there are no moves,
        // the user is told nothing.
        const bool cera = QFileInfo(lavoro).isDir();
        int completati = 0;
        // A file no longer in the hidden folder was moved before the kill and is skipped: of 5
        // files with 2 already moved, `completati` can reach 3.
        for (const auto& [da, a] : daA) {
            const QString origine = lavoro + u'/' + da;
            if (QFileInfo::exists(origine) && rinomina(origine, a))
                ++completati;
        }
        // The note goes last: a kill before that leaves it for the next start, which can go
        // through the same steps again.
        if (cera)
            QDir(lavoro).removeRecursively();
        (void)elimina(nota);
        const QString cartella = QDir::toNativeSeparators(scelta);
        if (!daA.isEmpty())
            detti << QStringLiteral("L'ultima volta \"Un PDF per ogni riga\" si è interrotto "
                                    "mentre metteva i file nella cartella \"%1\": ora ci sono "
                                    "tutti (%2 completati adesso).")
                         .arg(cartella)
                         .arg(completati);
        else if (cera)
            detti << QStringLiteral("L'ultima volta \"Un PDF per ogni riga\" si è interrotto "
                                    "prima di finire: nella cartella \"%1\" non è stato scritto "
                                    "nessun file, e la cartella di lavoro nascosta che era "
                                    "rimasta è stata tolta.")
                         .arg(cartella);
    }
    return detti;
}
