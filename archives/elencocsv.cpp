#include "archives/elencocsv.h"

#include "slip/campi.h"
#include "slip/filtri.h"
#include "storage/codifica.h"
#include "storage/csv.h"
#include "storage/disco.h"
#include "storage/foglio.h"
#include "storage/percorsi.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// A value a spreadsheet would take for a formula, or a link: OWASP's list of the characters
// that start one. A value that begins with "'" before such a value is one too, so that the
// "'" the export puts before it can always be taken away again without ambiguity.
bool sembraFormula(QStringView valore) {
    if (valore.isEmpty())
        return false;
    const QChar c = valore.front();
    if (c == u'\'')
        return sembraFormula(valore.sliced(1));
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

QString perFoglio(const QString& valore) {
    return sembraFormula(valore) ? QLatin1Char('\'') + valore : valore;
}

QString dalFoglio(const QString& valore) {
    return valore.startsWith(u'\'') && sembraFormula(QStringView(valore).sliced(1)) ? valore.mid(1)
                                                                                    : valore;
}

QString tra(const QString& testo) {
    return QStringLiteral("«%1»").arg(testo);
}

// The reasons of the bad values of one row, in column order.
QString valoriNonAmmessi(const DescrizioneArchivio& d, const QStringList& valori) {
    QStringList motivi;
    for (std::size_t c = 0; c < d.campi.size(); ++c)
        if (const QString m = valoreNonAmmesso(d.campi[c], valori[qsizetype(c)]); !m.isEmpty())
            motivi << m;
    return motivi.join(QStringLiteral("; "));
}

} // namespace

QString nomeColonnaNormale(const QString& nome) {
    QString normale;
    for (QChar c : nome.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber())
            normale += c.toLower();
    return normale;
}

QString valoreNonAmmesso(const CampoArchivio& campo, const QString& valore) {
    const DatiCampo& casella = datiCampo(campo.campo);
    const QString nome = campo.colonne.front();
    const int massimo = casella.lunghezzaMassima > 0
                            ? std::min(casella.lunghezzaMassima, campo.larghezza)
                            : campo.larghezza;
    // Characters, not UTF-16 units: a character beyond the BMP is one character (and refused).
    qsizetype caratteri = 0;
    for (qsizetype i = 0; i < valore.size(); ++i, ++caratteri)
        if (valore[i].isHighSurrogate() && i + 1 < valore.size() && valore[i + 1].isLowSurrogate())
            ++i;
    if (caratteri > massimo)
        return QStringLiteral("%1 ha %2%3 caratteri, al massimo %4")
            .arg(nome, caratteri > MAX_CARATTERI_CAMPO ? QStringLiteral("più di ") : QString())
            .arg(std::min(caratteri, MAX_CARATTERI_CAMPO))
            .arg(massimo);
    for (qsizetype i = 0; i < valore.size(); ++i) {
        char32_t c = valore[i].unicode();
        if (valore[i].isHighSurrogate() && i + 1 < valore.size() && valore[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(valore[i], valore[i + 1]);
        const auto carattere = [c] { return tra(QString::fromUcs4(&c, 1)); };
        if (c < 0x20 || c == 0x7F)
            return QStringLiteral("%1: %2 va a capo o contiene un carattere di controllo")
                .arg(nome, tra(valore));
        // ASCII is its own code in Windows-1252; the rest asks the code page.
        const std::optional<int> codice = c < 0x80 ? std::optional<int>(int(c)) : codiceCp1252(c);
        if (!codice)
            return QStringLiteral("%1: %2 contiene %3, un carattere che i file di Tarvessi non "
                                  "possono contenere")
                .arg(nome, tra(valore), carattere());
        if (!passaFiltro(casella.filtro, *codice))
            return casella.filtro == Filtro::cifre
                       ? QStringLiteral("%1: %2 contiene %3, ma vi vanno solo cifre")
                             .arg(nome, tra(valore), carattere())
                       : QStringLiteral("%1: %2 contiene %3, che nel modulo non si può scrivere")
                             .arg(nome, tra(valore), carattere());
    }
    return {};
}

QString valoreDaNumero(Campo campo, const QString& numero, QString* motivo) {
    bool ok = false;
    const double d = QLocale::c().toDouble(numero, &ok);
    if (!ok)
        return numero;
    const bool intero = !numero.contains(u'.');
    if (campo == Campo::cap && intero && d >= 0 && d < 100000)
        return numero.rightJustified(5, u'0');
    if (campo == Campo::importo) {
        // 35.1 is 35.099999... as a double: the cents are what it rounds to, when they are all
        // it holds.
        const double centesimi = std::round(d * 100);
        if (std::fabs(centesimi - d * 100) > 1e-6 * std::max(1.0, std::fabs(d * 100)) ||
            std::fabs(centesimi) >= 1e17) {
            if (motivo)
                *motivo = MOTIVO_TRE_DECIMALI;
            return QString(numero).replace(u'.', u',');
        }
        const auto c = static_cast<qint64>(centesimi);
        const qint64 a = c < 0 ? -c : c;
        return QStringLiteral("%1%2,%3")
            .arg(c < 0 ? QStringLiteral("-") : QString())
            .arg(a / 100)
            .arg(a % 100, 2, 10, QLatin1Char('0'));
    }
    return QString(numero).replace(u'.', u',');
}

Esito leggiFileElenco(const QString& percorso, QByteArray& contenuto) {
    const QFileInfo info(percorso);
    if (!info.isFile())
        return Esito::errore(QStringLiteral("%1 non è un file.").arg(percorso));
    if (info.size() > MAX_BYTE_CSV)
        return Esito::errore(
            QStringLiteral("Il file %1 è troppo grande per essere un elenco.").arg(percorso));
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return Esito::errore(file.errorString());
    contenuto = file.read(MAX_BYTE_CSV + 1);
    if (file.error() != QFileDevice::NoError)
        return Esito::errore(file.errorString());
    if (contenuto.size() > MAX_BYTE_CSV)
        return Esito::errore(
            QStringLiteral("Il file %1 è troppo grande per essere un elenco.").arg(percorso));
    return Esito::riuscito();
}

Esito preparaImportazione(Archivio a, const QByteArray& contenuto, PianoImportazione& piano,
                          const QString& nomeFile) {
    piano = {};
    piano.archivio = a;
    const DescrizioneArchivio& d = descrizione(a);

    RigheElenco lettore;
    if (Esito e = lettore.apri(contenuto, nomeFile); !e)
        return e;
    piano.separatore = lettore.separatore();
    constexpr int MAX_COLONNE = 1000; // of the header: names beyond are not looked at
    lettore.limitaCampi(MAX_COLONNE);
    RigaCsv intestazione;
    if (!lettore.prossima(intestazione))
        return Esito::errore(QStringLiteral("Il file è vuoto."));
    if (!intestazione.errore.isEmpty())
        return Esito::errore(QStringLiteral("La prima riga del file (riga %1) non si legge: %2.")
                                 .arg(intestazione.linea)
                                 .arg(intestazione.errore));

    // Which column of the file holds each field; -1 for a field the file does not have.
    std::vector<int> colonnaDi(d.campi.size(), -1);
    for (qsizetype i = 0; i < intestazione.campi.size(); ++i) {
        const QString nome = nomeColonnaNormale(intestazione.campi[i]);
        bool presa = false;
        for (std::size_t c = 0; c < d.campi.size() && !presa; ++c) {
            for (const QString& accettato : d.campi[c].colonne) {
                if (nome == nomeColonnaNormale(accettato) && colonnaDi[c] < 0) {
                    colonnaDi[c] = int(i);
                    presa = true;
                    break;
                }
            }
        }
        if (!presa && !senzaSpazi(intestazione.campi[i]).isEmpty())
            piano.colonneIgnorate << senzaSpazi(intestazione.campi[i]);
    }
    std::size_t chiave = 0;
    while (d.campi[chiave].campo != d.obbligatorio)
        ++chiave;
    if (colonnaDi[chiave] < 0) {
        QStringList nomi;
        for (const CampoArchivio& c : d.campi)
            nomi << c.colonne.front();
        return Esito::errore(
            QStringLiteral("Nella prima riga del file manca la colonna \"%1\". La prima riga deve "
                           "dare i nomi delle colonne: %2.")
                .arg(d.campi[chiave].colonne.front(), nomi.join(QStringLiteral(", "))));
    }
    // Only the columns of the fields are kept from here on.
    lettore.limitaCampi(*std::max_element(colonnaDi.begin(), colonnaDi.end()) + 1);

    piano.presenti = std::max<int>(contatore(d), 0);
    if (piano.presenti > 0)
        if (Esito e = leggiArchivio(d, piano.presenti, piano.blocco); !e)
            return e;
    QHash<QStringList, int> inArchivio;
    for (int i = piano.presenti; i >= 1; --i) // the first of equal keys wins, as in a search
        inArchivio.insert(chiaveRecord(d, recordDi(d, piano.blocco, i)), i);

    const auto scarta = [&piano](int linea, const QString& motivo) {
        ++piano.righeScartate;
        if (piano.scartate.size() < RIGHE_SCARTATE_ELENCATE)
            piano.scartate << RigaScartata{linea, motivo};
    };
    QHash<QStringList, int> nelFile; // key, line of the file
    RigaCsv riga;
    QStringList valori; // one row's, its room kept from row to row
    // Read until the end, or until the new entries are more than the archive can take: how
    // many more does not change the answer.
    while (!piano.troppe() && lettore.prossima(riga)) {
        if (!riga.errore.isEmpty()) {
            scarta(riga.linea, QStringLiteral("riga illeggibile: ") + riga.errore);
            continue;
        }
        valori.clear();
        for (std::size_t c = 0; c < d.campi.size(); ++c) {
            const int i = colonnaDi[c];
            if (i < 0 || i >= riga.campi.size())
                valori << QString();
            else if (riga.numero(i))
                valori << valoreDaNumero(d.campi[c].campo, riga.campi[i]);
            else
                valori << dalFoglio(senzaSpazi(riga.campi[i]));
        }
        if (const QString motivo = valoriNonAmmessi(d, valori); !motivo.isEmpty()) {
            scarta(riga.linea, motivo);
            continue;
        }
        if (valori[qsizetype(chiave)].isEmpty()) {
            scarta(riga.linea, d.mancaChiaveNelFile);
            continue;
        }
        QByteArray record(d.lunghezzaRecord, ' ');
        for (std::size_t c = 0; c < d.campi.size(); ++c)
            scriviTesto(record, d.campi[c].posizione, d.campi[c].larghezza, valori[qsizetype(c)]);
        const QStringList chiaveRiga = chiaveRecord(d, record);
        if (const auto prima = nelFile.constFind(chiaveRiga); prima != nelFile.constEnd()) {
            scarta(riga.linea,
                   QStringLiteral("la stessa voce è già alla riga %1 del file").arg(*prima));
            continue;
        }
        nelFile.insert(chiaveRiga, riga.linea);
        RigaAnteprima vista{riga.linea, false, valori};
        if (const auto k = inArchivio.constFind(chiaveRiga); k != inArchivio.constEnd()) {
            piano.esistenti << qMakePair(*k, record);
            vista.esistente = true;
        } else {
            piano.nuovi << record;
        }
        if (piano.anteprima.size() < RIGHE_ANTEPRIMA)
            piano.anteprima << vista;
    }
    return Esito::riuscito();
}

EsitoImportazione eseguiImportazione(const PianoImportazione& piano, Doppioni scelta) {
    const auto nonFatta = [](const QString& motivo) {
        EsitoImportazione e;
        e.stato = EsitoImportazione::nonFatta;
        e.motivo = motivo;
        return e;
    };
    const DescrizioneArchivio& d = descrizione(piano.archivio);
    const qsizetype l = d.lunghezzaRecord;
    // The counter on disk, not only the one in memory: another copy of the program may have
    // changed the archive since the plan was made.
    bool cambiato = false;
    if (Esito e = rileggiContatore(d, cambiato); !e)
        return nonFatta(e.motivo);
    if (std::max<int>(contatore(d), 0) != piano.presenti ||
        piano.blocco.size() != piano.presenti * l)
        return nonFatta(QStringLiteral("L'elenco è cambiato dopo la lettura del file."));
    if (piano.troppe())
        return nonFatta(QStringLiteral("L'elenco conterrebbe più di %1 voci.").arg(MAX_VOCI));

    EsitoImportazione esito;
    QByteArray nuovo = piano.blocco;
    if (scelta == Doppioni::sostituisci) {
        for (const auto& [posizione, record] : piano.esistenti)
            nuovo.replace((posizione - 1) * l, l, record);
        esito.sostituite = int(piano.esistenti.size());
    }
    for (const QByteArray& record : piano.nuovi)
        nuovo += record;
    esito.aggiunte = int(piano.nuovi.size());
    if (esito.aggiunte == 0 && esito.sostituite == 0)
        return esito;

    // The file as it is, records beyond the counter included, to put back if "impost" fails.
    const QString percorso = percorsoFile(d.nomeFile);
    const bool esisteva = QFileInfo::exists(percorso);
    QByteArray vecchio;
    if (esisteva) {
        QFile file(percorso);
        if (!file.open(QIODevice::ReadOnly))
            return nonFatta(file.errorString());
        vecchio = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return nonFatta(file.errorString());
    }

    const auto totale = static_cast<qint16>(piano.presenti + esito.aggiunte);
    const EsitoCancellazione r = rimpiazzaArchivio(d, nuovo, totale, vecchio);
    switch (r.stato) {
    case EsitoCancellazione::nonFatta:
        if (!esisteva)
            QFile::remove(percorso); // put back as it was: no file, not an empty one
        return nonFatta(r.motivo);
    case EsitoCancellazione::fattaInParte:
        esito.stato = EsitoImportazione::fattaInParte;
        esito.motivo = r.motivo;
        return esito;
    default:
        return esito;
    }
}

QString riepilogoImportazione(Archivio a, const EsitoImportazione& esito) {
    const QString elenco = descrizione(a).nomeElenco;
    const auto voci = [](int n) {
        return n == 1 ? QStringLiteral("1 voce") : QStringLiteral("%1 voci").arg(n);
    };
    if (esito.aggiunte == 0 && esito.sostituite == 0)
        return QStringLiteral("Nessuna voce importata nell'%1: quelle del file vi sono già tutte.")
            .arg(elenco);
    if (esito.sostituite == 0)
        return QStringLiteral("%1 %2 nell'%3.")
            .arg(esito.aggiunte == 1 ? QStringLiteral("Importata") : QStringLiteral("Importate"),
                 voci(esito.aggiunte), elenco);
    if (esito.aggiunte == 0)
        return QStringLiteral("%1 %2 nell'%3.")
            .arg(esito.sostituite == 1 ? QStringLiteral("Sostituita")
                                       : QStringLiteral("Sostituite"),
                 voci(esito.sostituite), elenco);
    return QStringLiteral("Importate %1 nell'%2: %3 %4, %5 %6.")
        .arg(voci(esito.aggiunte + esito.sostituite), elenco)
        .arg(esito.aggiunte)
        .arg(esito.aggiunte == 1 ? QStringLiteral("nuova") : QStringLiteral("nuove"))
        .arg(esito.sostituite)
        .arg(esito.sostituite == 1 ? QStringLiteral("sostituita") : QStringLiteral("sostituite"));
}

Esito contenutoEsportazione(Archivio a, QByteArray& contenuto) {
    const DescrizioneArchivio& d = descrizione(a);
    QList<QStringList> righe;
    QStringList intestazione;
    for (const CampoArchivio& c : d.campi)
        intestazione << c.colonne.front();
    righe << intestazione;
    // An empty archive gives the header alone: a sheet ready to be filled in.
    const int n = std::max<int>(contatore(d), 0);
    righe.reserve(n + 1);
    if (n > 0) {
        const Esito e = scorriArchivio(d, n, [&](int, QByteArrayView record) {
            QStringList riga;
            for (const CampoArchivio& c : d.campi)
                riga << perFoglio(valoreCampo(record, c));
            righe << riga;
            return true;
        });
        if (!e)
            return e;
    }
    contenuto = scriviCsv(righe);
    return Esito::riuscito();
}

Esito esportaElencoSu(Archivio a, const QString& percorso) {
    QByteArray contenuto;
    if (Esito e = contenutoEsportazione(a, contenuto); !e)
        return e;
    return sostituisciFile(percorso, contenuto);
}
