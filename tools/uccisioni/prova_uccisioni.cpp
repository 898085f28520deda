// Saves and deletes payers at random, as fast as it can, until it is killed; then checks what a
// new start-up finds. tools/uccisioni/ciclo.sh runs the two in a loop with kill -9.
//
//   prova_uccisioni lavora <folder> <run>     one line per operation on stdout: "?+name" or
//                                             "?-name" before it, "+name" / "-name" once done
//   prova_uccisioni verifica <folder> <log>   starts up as the program does (lock, counters,
//                                             repair), compares the list with the log and adds
//                                             to the log how the interrupted operation ended

#include "archives/archivio.h"
#include "storage/blocco.h"
#include "storage/contatori.h"
#include "storage/percorsi.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <cstdio>
#include <unistd.h>

namespace {

const DescrizioneArchivio& esecutori() {
    return descrizione(Archivio::esecutori);
}

void scrivi(const QString& riga) {
    const QByteArray b = (riga + QLatin1Char('\n')).toUtf8();
    if (::write(1, b.constData(), b.size()) != b.size())
        _exit(2);
}

int g_riparati = 0; // counters start-up had to set to the records there are

bool avvio(const QString& cartella, BloccoCartellaDati& blocco) {
    impostaPercorsoDati(cartella);
    if (blocco.prendi(cartella) == BloccoCartellaDati::Stato::giaInUso)
        return false;
    nEsecutori = nIntestati = nCausali = 0;
    // What the program's start-up does with the archives, counters read, repaired, leftovers
    // removed; the counter as "impost" held it tells whether it had to be repaired.
    qint16 letto = 0;
    (void)leggiContatore(RECORD_ESECUTORI, letto);
    avviaArchivi();
    g_riparati = letto != nEsecutori ? 1 : 0;
    return true;
}

Versamento pagatore(const QString& nome) {
    Versamento v;
    v[Campo::cognome] = nome;
    v[Campo::indirizzo] = QStringLiteral("Via Roma 1");
    return v;
}

int lavora(const QString& cartella, const QString& giro) {
    BloccoCartellaDati blocco;
    if (!avvio(cartella, blocco)) {
        std::fprintf(stderr, "cartella in uso\n");
        return 3;
    }
    QRandomGenerator caso(giro.toUInt());
    for (int i = 0;; ++i) {
        QStringList voci;
        if (!vociElenco(esecutori(), voci))
            return 4;
        voci.removeAll(esecutori().segnaposto);
        bool cambiato = false;
        if (voci.size() < 5 || caso.bounded(100) < 55) {
            const QString nome = QStringLiteral("P%1_%2").arg(giro).arg(i);
            scrivi(QStringLiteral("?+") + nome);
            if (rileggiContatore(esecutori(), cambiato) && aggiungi(esecutori(), pagatore(nome)))
                scrivi(QStringLiteral("+") + nome);
        } else {
            const QString nome = voci.at(int(caso.bounded(voci.size())));
            scrivi(QStringLiteral("?-") + nome);
            Ricerca r;
            if (rileggiContatore(esecutori(), cambiato) && cerca(esecutori(), pagatore(nome), r) &&
                r.posizione > 0 &&
                cancellaVoce(esecutori(), r).stato != EsitoCancellazione::nonFatta)
                scrivi(QStringLiteral("-") + nome);
        }
    }
}

int verifica(const QString& cartella, const QString& registro) {
    BloccoCartellaDati blocco;
    if (!avvio(cartella, blocco)) {
        std::printf("cartella ancora in uso\n");
        return 3;
    }
    QFile file(registro);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Text))
        return 4;
    QSet<QString> attese;
    QString sospesa; // "?+name" or "?-name" without its confirmation
    for (const QByteArray& b : file.readAll().split('\n')) {
        const QString riga = QString::fromUtf8(b);
        if (riga.startsWith(QStringLiteral("?"))) {
            sospesa = riga;
        } else if (riga.startsWith(QLatin1Char('+'))) {
            attese.insert(riga.mid(1));
            sospesa.clear();
        } else if (riga.startsWith(QLatin1Char('-'))) {
            attese.remove(riga.mid(1));
            sospesa.clear();
        } else if (riga == QLatin1String("=")) {
            sospesa.clear();
        }
    }
    QStringList voci;
    if (!vociElenco(esecutori(), voci)) {
        std::printf("archivio illeggibile\n");
        return 5;
    }
    voci.removeAll(esecutori().segnaposto);
    const QSet<QString> presenti(voci.begin(), voci.end());
    const QString nomeSospeso = sospesa.mid(2);
    int persi = 0, ricomparsi = 0, vuote = 0;
    for (const QString& n : attese)
        if (!presenti.contains(n) &&
            !(sospesa.startsWith(QStringLiteral("?-")) && n == nomeSospeso))
            ++persi;
    for (const QString& n : presenti) {
        if (n.isEmpty())
            ++vuote;
        else if (!attese.contains(n) && n != nomeSospeso)
            ++ricomparsi;
    }
    const int doppie = int(voci.size() - presenti.size());
    // How the interrupted operation ended is what the next run builds on.
    QString esito = QStringLiteral("nessuna");
    if (!sospesa.isEmpty()) {
        const bool salvataggio = sospesa.startsWith(QStringLiteral("?+"));
        const bool fatta = presenti.contains(nomeSospeso) == salvataggio;
        esito = QStringLiteral("%1 %2").arg(
            salvataggio ? QStringLiteral("salvataggio") : QStringLiteral("cancellazione"),
            fatta ? QStringLiteral("fatto") : QStringLiteral("non-fatto"));
        if (fatta)
            file.write(((salvataggio ? "+" : "-") + nomeSospeso + QLatin1Char('\n')).toUtf8());
    }
    file.write("=\n"); // ends the run: its interrupted operation is settled
    std::printf("voci=%d persi=%d ricomparsi=%d vuote=%d doppie=%d riparati=%d interrotta=%s\n",
                int(voci.size()), persi, ricomparsi, vuote, doppie, g_riparati, qPrintable(esito));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 4 && a[1] == QLatin1String("lavora"))
        return lavora(a[2], a[3]);
    if (a.size() == 4 && a[1] == QLatin1String("verifica"))
        return verifica(a[2], a[3]);
    std::fprintf(stderr, "uso: prova_uccisioni lavora|verifica <cartella> <giro|registro>\n");
    return 1;
}
