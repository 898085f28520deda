// Saves, deletes and imports payers at random, as fast as it can, until it is killed; then
// checks what a new start-up finds. tools/uccisioni/ciclo.sh runs the two in a loop with kill -9.
//
//   prova_uccisioni lavora <folder> <run> [importa]
//       one line per operation on stdout: "?+name" or "?-name" before it, "+name" / "-name"
//       once done; with "importa" a third of the operations are imports that replace the
//       address of up to three payers and add two, "?Itag|new,new|replaced,..." before and
//       "Itag" once done
//   prova_uccisioni verifica <folder> <log>
//       starts up as the program does (lock, counters, repair, leftovers), compares the list
//       and the addresses with the log and adds to the log how the interrupted operation ended

#include "archives/archivio.h"
#include "archives/elencocsv.h"
#include "storage/blocco.h"
#include "storage/contatori.h"
#include "storage/disco.h"
#include "storage/percorsi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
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

const QString INDIRIZZO = QStringLiteral("Via Roma 1");

Versamento pagatore(const QString& nome) {
    Versamento v;
    v[Campo::cognome] = nome;
    v[Campo::indirizzo] = INDIRIZZO;
    return v;
}

// Every payer with the address the archive holds for it, from a start-up's counter.
QMap<QString, QString> indirizzi() {
    QMap<QString, QString> trovati;
    const DescrizioneArchivio& d = esecutori();
    (void)scorriArchivio(d, std::max<int>(contatore(d), 0), [&](int, QByteArrayView record) {
        trovati.insert(valoreCampo(record, d.campi[0]), valoreCampo(record, d.campi[2]));
        return true;
    });
    return trovati;
}

// An import as the command makes it: the counter read again, the plan, "Sostituisci".
bool importa(const QStringList& nuovi, const QStringList& sostituiti, const QString& indirizzo) {
    QByteArray csv = "cognome;indirizzo\n";
    for (const QString& n : nuovi + sostituiti)
        csv += (n + u';' + indirizzo + u'\n').toUtf8();
    bool cambiato = false;
    PianoImportazione piano;
    return rileggiContatore(esecutori(), cambiato) &&
           preparaImportazione(Archivio::esecutori, csv, piano) && piano.scartate.isEmpty() &&
           eseguiImportazione(piano, Doppioni::sostituisci).stato == EsitoImportazione::fatta;
}

int lavora(const QString& cartella, const QString& giro, bool conImportazioni) {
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
        if (conImportazioni && voci.size() >= 3 && caso.bounded(100) < 33) {
            const QString tag = QStringLiteral("%1_%2").arg(giro).arg(i);
            const QStringList nuovi = {QStringLiteral("I%1a").arg(tag),
                                       QStringLiteral("I%1b").arg(tag)};
            QStringList sostituiti;
            for (int k = 0; k < 3; ++k) {
                const QString n = voci.at(int(caso.bounded(voci.size())));
                if (!sostituiti.contains(n))
                    sostituiti << n;
            }
            scrivi(QStringLiteral("?I%1|%2|%3").arg(tag, nuovi.join(u','), sostituiti.join(u',')));
            if (importa(nuovi, sostituiti, QStringLiteral("Via ") + tag))
                scrivi(QStringLiteral("I") + tag);
        } else if (voci.size() < 5 || caso.bounded(100) < 55) {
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

// Splits "?Itag|new,new|replaced,..." into its parts.
struct Importazione {
    QString tag;
    QStringList nuovi, sostituiti;
    QString indirizzo() const { return QStringLiteral("Via ") + tag; }
};
Importazione importazioneDi(const QString& riga) {
    const QStringList parti = riga.mid(2).split(u'|');
    return {parti.value(0), parti.value(1).split(u',', Qt::SkipEmptyParts),
            parti.value(2).split(u',', Qt::SkipEmptyParts)};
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
    QMap<QString, QString> attese; // name, address
    QString sospesa;               // an operation's "?" line without its confirmation
    QMap<QString, Importazione> importazioni;
    for (const QByteArray& b : file.readAll().split('\n')) {
        const QString riga = QString::fromUtf8(b);
        if (riga.startsWith(QStringLiteral("?"))) {
            sospesa = riga;
            if (riga.startsWith(QStringLiteral("?I"))) {
                const Importazione imp = importazioneDi(riga);
                importazioni.insert(imp.tag, imp);
            }
        } else if (riga.startsWith(QLatin1Char('+'))) {
            attese.insert(riga.mid(1), INDIRIZZO);
            sospesa.clear();
        } else if (riga.startsWith(QLatin1Char('-'))) {
            attese.remove(riga.mid(1));
            sospesa.clear();
        } else if (riga.startsWith(QLatin1Char('I'))) {
            const Importazione imp = importazioni.value(riga.mid(1));
            for (const QString& n : imp.nuovi + imp.sostituiti)
                attese.insert(n, imp.indirizzo());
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
    const QMap<QString, QString> trovati = indirizzi();
    const bool importazione = sospesa.startsWith(QStringLiteral("?I"));
    const Importazione imp = importazione ? importazioneDi(sospesa) : Importazione();
    const QString nomeSospeso = importazione ? QString() : sospesa.mid(2);
    // The names an interrupted operation may or may not have touched.
    QSet<QString> incerti(imp.nuovi.begin(), imp.nuovi.end());
    if (!nomeSospeso.isEmpty())
        incerti.insert(nomeSospeso);
    int persi = 0, ricomparsi = 0, vuote = 0, cambiati = 0;
    for (auto it = attese.cbegin(); it != attese.cend(); ++it) {
        if (!presenti.contains(it.key())) {
            if (!(sospesa.startsWith(QStringLiteral("?-")) && it.key() == nomeSospeso))
                ++persi;
        } else if (trovati.value(it.key()) != it.value() &&
                   !(imp.sostituiti.contains(it.key()) &&
                     trovati.value(it.key()) == imp.indirizzo())) {
            ++cambiati; // an address no confirmed operation wrote
        }
    }
    for (const QString& n : presenti) {
        if (n.isEmpty())
            ++vuote;
        else if (!attese.contains(n) && !incerti.contains(n))
            ++ricomparsi;
    }
    const int doppie = int(voci.size() - presenti.size());
    // How the interrupted operation ended is what the next run builds on; an import ends whole
    // or not at all, anything between is counted as half-imported.
    QString esito = QStringLiteral("nessuna");
    int mezze = 0;
    if (importazione) {
        int fatte = 0, parti = 0;
        for (const QString& n : imp.nuovi) {
            ++parti;
            fatte += presenti.contains(n) && trovati.value(n) == imp.indirizzo();
        }
        for (const QString& n : imp.sostituiti) {
            if (!attese.contains(n))
                continue; // deleted before: not in the archive the import read
            ++parti;
            fatte += trovati.value(n) == imp.indirizzo();
        }
        const bool fatta = fatte == parti;
        mezze = fatte != 0 && !fatta;
        esito = QStringLiteral("importazione %1")
                    .arg(fatta   ? QStringLiteral("fatta")
                         : mezze ? QStringLiteral("a-meta")
                                 : QStringLiteral("non-fatta"));
        if (fatta)
            file.write((QStringLiteral("I") + imp.tag + QLatin1Char('\n')).toUtf8());
    } else if (!sospesa.isEmpty()) {
        const bool salvataggio = sospesa.startsWith(QStringLiteral("?+"));
        const bool fatta = presenti.contains(nomeSospeso) == salvataggio;
        esito = QStringLiteral("%1 %2").arg(
            salvataggio ? QStringLiteral("salvataggio") : QStringLiteral("cancellazione"),
            fatta ? QStringLiteral("fatto") : QStringLiteral("non-fatto"));
        if (fatta)
            file.write(((salvataggio ? "+" : "-") + nomeSospeso + QLatin1Char('\n')).toUtf8());
    }
    file.write("=\n"); // ends the run: its interrupted operation is settled
    // A scratch file that outlived the start-up.
    int avanzi = 0;
    for (const QString& n : QDir(cartella).entryList(QDir::Files | QDir::Hidden))
        avanzi += n == QLatin1String("canc") || eNomeTemporaneo(n);
    std::printf("voci=%d persi=%d ricomparsi=%d vuote=%d doppie=%d cambiati=%d mezze=%d "
                "avanzi=%d riparati=%d interrotta=%s\n",
                int(voci.size()), persi, ricomparsi, vuote, doppie, cambiati, mezze, avanzi,
                g_riparati, qPrintable(esito));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if ((a.size() == 4 || (a.size() == 5 && a[4] == QLatin1String("importa"))) &&
        a[1] == QLatin1String("lavora"))
        return lavora(a[2], a[3], a.size() == 5);
    if (a.size() == 4 && a[1] == QLatin1String("verifica"))
        return verifica(a[2], a[3]);
    std::fprintf(stderr, "uso: prova_uccisioni lavora <cartella> <giro> [importa]\n"
                         "     prova_uccisioni verifica <cartella> <registro>\n");
    return 1;
}
