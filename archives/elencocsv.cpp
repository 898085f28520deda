/*
 * Moves archive entries to and from spreadsheet files. An import has two stages: the bytes from
 * leggiFileElenco become a plan in preparaImportazione, which sorts the rows into new, already
 * present and discarded without changing any entry, and eseguiImportazione then applies that plan
 * if the archive still has the size the plan was made for. Header cells are matched to slip fields
 * by normalised name, and each value must pass the limits of both the form and the record. The
 * export goes the other way, from records to CSV, marking formula-like values so that an import
 * gives them back unchanged.
 */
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
#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// A value a spreadsheet would take for a formula, or a link: OWASP's list of the characters
// that start one. A value that begins with "'" before such a value is one too, so that the
// "'" the export puts before it can always be taken away again without ambiguity.
bool sembraFormula(QStringView valore) {
    // Also ends the recursion: a value made only of apostrophes is stripped down to nothing and is
    // not a formula.
    if (valore.isEmpty())
        return false;
    const QChar c = valore.front();
    // "'=A1" is looked at again as "=A1" and counts as a formula; "'abc" becomes "abc" and does
    // not.
    if (c == u'\'')
        return sembraFormula(valore.sliced(1));
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// "=A1" leaves as "'=A1" and "'=A1" as "''=A1"; "'abc" stays as it is, since dalFoglio would not
// strip it either.
QString perFoglio(const QString& valore) {
    return sembraFormula(valore) ? QLatin1Char('\'') + valore : valore;
}

// The exact inverse of perFoglio: one apostrophe goes, and only when what follows it looks like a
// formula. "''=A1" gives back "'=A1", and a name that really begins with an apostrophe keeps it.
QString dalFoglio(const QString& valore) {
    return valore.startsWith(u'\'') && sembraFormula(QStringView(valore).sliced(1)) ? valore.mid(1)
                                                                                    : valore;
}

QString tra(const QString& testo) {
    return QStringLiteral("«%1»").arg(testo);
}

// The reasons of the bad values of one row, in column order.
QString valoriNonAmmessi(const DescrizioneArchivio& d, const QStringList& valori) {
    // `valori` must hold one value for each field, in layout order. Each field adds at most one
    // reason, and an empty result means the whole row is acceptable.
    QStringList motivi;
    for (std::size_t c = 0; c < d.campi.size(); ++c)
        if (const QString m = valoreNonAmmesso(d.campi[c], valori[qsizetype(c)]); !m.isEmpty())
            motivi << m;
    return motivi.join(QStringLiteral("; "));
}

} // namespace

// Canonical decomposition splits "à" into "a" and a combining accent; the accent, like spaces and
// punctuation, is neither letter nor number and drops out. So "Località" becomes "localita",
// "C.A.P." becomes "cap" and "c/c" becomes "cc". Both sides of a comparison must go through here.
QString nomeColonnaNormale(const QString& nome) {
    QString normale;
    for (QChar c : nome.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber())
            normale += c.toLower();
    return normale;
}

// Returns the first reason to refuse the value, or an empty string when it can be stored. Length
// is checked first, then each character in turn for control codes, the code page and the form's
// own filter.
QString valoreNonAmmesso(const CampoArchivio& campo, const QString& valore) {
    const DatiCampo& casella = datiCampo(campo.campo);
    const QString nome = campo.colonne.front();
    // The stricter of the two limits holds: a form limit of 20 on a field 24 wide gives 20. A form
    // limit of 0 sets none, and the field width alone counts. A longer value is refused here
    // instead of being cut in the record.
    const int massimo = casella.lunghezzaMassima > 0
                            ? std::min(casella.lunghezzaMassima, campo.larghezza)
                            : campo.larghezza;
    // Characters, not UTF-16 units: a character beyond the BMP is one character (and refused).
    qsizetype caratteri = 0;
    for (qsizetype i = 0; i < valore.size(); ++i, ++caratteri)
        if (valore[i].isHighSurrogate() && i + 1 < valore.size() && valore[i + 1].isLowSurrogate())
            ++i;
    // Counts above MAX_CARATTERI_CAMPO are not given exactly: the message says "più di" and that
    // number.
    if (caratteri > massimo)
        return QStringLiteral("%1 ha %2%3 caratteri, al massimo %4")
            .arg(nome, caratteri > MAX_CARATTERI_CAMPO ? QStringLiteral("più di ") : QString())
            .arg(std::min(caratteri, MAX_CARATTERI_CAMPO))
            .arg(massimo);
    for (qsizetype i = 0; i < valore.size(); ++i) {
        char32_t c = valore[i].unicode();
        // The low half of a pair needs no skipping: Windows-1252 has no character beyond the BMP,
        // so the loop returns while still at the high half.
        if (valore[i].isHighSurrogate() && i + 1 < valore.size() && valore[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(valore[i], valore[i + 1]);
        const auto carattere = [c] { return tra(QString::fromUcs4(&c, 1)); };
        // Must come before the code page step, where everything below 0x80 is accepted as its own
        // code, line breaks and tabs included.
        if (c < 0x20 || c == 0x7F)
            return QStringLiteral("%1: %2 va a capo o contiene un carattere di controllo")
                .arg(nome, tra(valore));
        // ASCII is its own code in Windows-1252; the rest asks the code page.
        const std::optional<int> codice = c < 0x80 ? std::optional<int>(int(c)) : codiceCp1252(c);
        if (!codice)
            return QStringLiteral("%1: %2 contiene %3, un carattere che i file di Tarvessi non "
                                  "possono contenere")
                .arg(nome, tra(valore), carattere());
        // The filter is given the Windows-1252 code, not the Unicode one: for the euro sign 0x80,
        // not 0x20AC.
        if (!passaFiltro(casella.filtro, *codice))
            return casella.filtro == Filtro::cifre
                       ? QStringLiteral("%1: %2 contiene %3, ma vi vanno solo cifre")
                             .arg(nome, tra(valore), carattere())
                       : QStringLiteral("%1: %2 contiene %3, che nel modulo non si può scrivere")
                             .arg(nome, tra(valore), carattere());
    }
    return {};
}

// Further header names, accepted on import in addition to a field's `colonne`. They are compared
// after nomeColonnaNormale, so case, accents, spaces and punctuation here make no difference. A
// field without a case has only its own column names.
QStringList sinonimi(Campo campo) {
    switch (campo) {
    // Some of these columns hold surname and first name together. The value is not split: it goes
    // whole into the surname field and must fit its width.
    case Campo::cognome:
        return {QStringLiteral("nominativo"),      QStringLiteral("cognome e nome"),
                QStringLiteral("cognome nome"),    QStringLiteral("nome e cognome"),
                QStringLiteral("ragione sociale"), QStringLiteral("denominazione")};
    case Campo::indirizzo:
        return {QStringLiteral("via"), QStringLiteral("residenza"), QStringLiteral("recapito"),
                QStringLiteral("indirizzo di residenza")};
    case Campo::cap:
        return {QStringLiteral("c.a.p."), QStringLiteral("codice postale"),
                QStringLiteral("codice di avviamento postale")};
    case Campo::localita:
        return {QStringLiteral("località"), QStringLiteral("comune"), QStringLiteral("città"),
                QStringLiteral("paese"), QStringLiteral("comune di residenza")};
    // None of the three archive layouts has this field; it matters only to a caller that passes
    // campoDiColonna a field list containing it.
    case Campo::importo:
        return {QStringLiteral("importo"),
                QStringLiteral("quota"),
                QStringLiteral("rata"),
                QStringLiteral("importo dovuto"),
                QStringLiteral("importo da pagare"),
                QStringLiteral("dovuto")};
    case Campo::causale1:
        return {QStringLiteral("causale"), QStringLiteral("causale 1"),
                QStringLiteral("descrizione"), QStringLiteral("motivo del versamento")};
    case Campo::conto:
        return {QStringLiteral("c/c"),
                QStringLiteral("ccp"),
                QStringLiteral("conto corrente"),
                QStringLiteral("conto corrente postale"),
                QStringLiteral("numero di conto"),
                QStringLiteral("numero conto"),
                QStringLiteral("c/c postale")};
    case Campo::intestato1:
        return {QStringLiteral("intestato"), QStringLiteral("intestato a"),
                QStringLiteral("intestatario"), QStringLiteral("beneficiario")};
    default:
        return {};
    }
}

// Returns the index of the field in `campi`, or -1 when the header cell names none of them.
int campoDiColonna(const QString& intestazione, const std::vector<CampoArchivio>& campi) {
    const QString nome = nomeColonnaNormale(intestazione);
    if (nome.isEmpty())
        return -1;
    // The first match in layout order wins. A field's synonyms are tried before the next field's
    // own names, so a synonym equal to a later field's column name would take that column away
    // from it.
    for (std::size_t c = 0; c < campi.size(); ++c)
        for (const QStringList& nomi : {campi[c].colonne, sinonimi(campi[c].campo)})
            for (const QString& accettato : nomi)
                if (nome == nomeColonnaNormale(accettato))
                    return int(c);
    return -1;
}

// Looks for the header among the first RIGHE_INTESTAZIONE rows, since a sheet may open with a
// title. Every row read is kept in `righe`, because the reader has moved past it and the rows
// after the header are data the caller still needs. `intestazione` is an index into `righe`, -1 if
// no row names a known column.
InizioElenco inizioElenco(RigheElenco& lettore, const std::vector<CampoArchivio>& campi) {
    InizioElenco inizio;
    qsizetype conUna = -1;
    RigaFoglio riga;
    while (inizio.righe.size() < RIGHE_INTESTAZIONE && lettore.prossima(riga)) {
        inizio.righe << riga;
        // An unreadable row cannot be chosen as header here, but it stays in `righe` so that
        // indexes and later reporting still match.
        if (!riga.errore.isEmpty())
            continue;
        // Counts different fields, not cells: "Comune" and "Città" both mean the locality and
        // count as one.
        QSet<int> nominati;
        for (const QString& c : riga.campi)
            if (const int i = campoDiColonna(c, campi); i >= 0)
                nominati.insert(i);
        // Two different fields in one row settle it at once, even after an earlier row that named
        // only one, such as a title cell reading "Comune".
        if (nominati.size() >= 2) {
            inizio.intestazione = inizio.righe.size() - 1;
            return inizio;
        }
        // Only the first such row is remembered. It becomes the header if no row names two fields,
        // which is how a file with a single known column is accepted.
        if (nominati.size() == 1 && conUna < 0)
            conUna = inizio.righe.size() - 1;
    }
    inizio.intestazione = conUna;
    return inizio;
}

// Takes the header's line number, counted from 1: 5 gives "Righe 1–4 saltate", 2 gives the
// singular form, and 1 or less gives no message.
QString righeSaltate(int lineaIntestazione) {
    if (lineaIntestazione <= 1)
        return {};
    if (lineaIntestazione == 2)
        return QStringLiteral("Riga 1 saltata: prima dell'intestazione.");
    return QStringLiteral("Righe 1–%1 saltate: prima dell'intestazione.")
        .arg(lineaIntestazione - 1);
}

QString valoreDaCella(Campo campo, const RigaFoglio& riga, qsizetype i) {
    // Covers both a field without a column (-1) and a row shorter than the header; either gives an
    // empty value, not an error.
    if (i < 0 || i >= riga.campi.size())
        return {};
    const QString valore = senzaSpazi(riga.campi[i]);
    // A spreadsheet that takes a postcode for a number drops its leading zeros: "184" becomes
    // "00184" again. An empty cell stays empty instead of turning into "00000", and anything with
    // a non-digit is left for the later checks to judge.
    if (campo == Campo::cap && !valore.isEmpty() && valore.size() < 5 &&
        std::all_of(valore.begin(), valore.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return valore.rightJustified(5, u'0');
    return valore;
}

Esito leggiFileElenco(const QString& percorso, QByteArray& contenuto) {
    const QFileInfo info(percorso);
    if (!info.isFile())
        return Esito::errore(QStringLiteral("%1 non è un file.").arg(percorso));
    // Turns away an oversized file before it is opened; the size may still change before the read,
    // hence the second check below.
    if (info.size() > MAX_BYTE_CSV)
        return Esito::errore(
            QStringLiteral("Il file %1 è troppo grande per essere un elenco.").arg(percorso));
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return Esito::errore(file.errorString());
    // Asking for one byte more than the limit tells a file of exactly MAX_BYTE_CSV bytes, which is
    // accepted, from a longer one, without reading the rest of it.
    contenuto = file.read(MAX_BYTE_CSV + 1);
    // read() can return the part it got before a failure, so the error state decides. `contenuto`
    // is meaningful only when the result is a success.
    if (file.error() != QFileDevice::NoError)
        return Esito::errore(file.errorString());
    if (contenuto.size() > MAX_BYTE_CSV)
        return Esito::errore(
            QStringLiteral("Il file %1 è troppo grande per essere un elenco.").arg(percorso));
    return Esito::riuscito();
}

// An error is returned only when the file or the archive as a whole cannot be used. A bad row does
// not stop the import: it is discarded with its line and reason. After an error the plan may be
// partly filled and must not be carried out.
Esito preparaImportazione(Archivio a, const QByteArray& contenuto, PianoImportazione& piano,
                          const QString& nomeFile) {
    piano = {};
    piano.archivio = a;
    const DescrizioneArchivio& d = descrizione(a);

    RigheElenco lettore;
    if (Esito e = lettore.apri(contenuto, nomeFile); !e)
        return e;
    piano.separatore = lettore.separatore();
    piano.foglio = lettore.foglio();
    constexpr int MAX_COLONNE = 1000; // of the header: names beyond are not looked at
    lettore.limitaCampi(MAX_COLONNE);
    InizioElenco inizio = inizioElenco(lettore, d.campi);
    if (inizio.righe.isEmpty())
        return Esito::errore(QStringLiteral("Il file è vuoto."));
    // With no known column among the first rows, the first row is taken for the header, and
    // the missing key column is said below.
    const qsizetype h = std::max<qsizetype>(inizio.intestazione, 0);
    const RigaFoglio intestazione = inizio.righe[h];
    // Reached when no row named a known column and the first one, taken in its place, could not be
    // read.
    if (!intestazione.errore.isEmpty())
        return Esito::errore(
            QStringLiteral("La riga %1 del file, l'intestazione, non si legge: %2.")
                .arg(intestazione.linea)
                .arg(intestazione.errore));
    piano.lineaIntestazione = intestazione.linea;
    piano.nascoste = lettore.nascoste() + lettore.fuoriFiltro();

    // Which column of the file holds each field; -1 for a field the file does not have.
    std::vector<int> colonnaDi(d.campi.size(), -1);
    // When two columns match the same field the leftmost is used. With "Comune" and "Città" in one
    // header, the second is listed among the ignored columns, as is any unknown name; cells with
    // no text are not listed.
    for (qsizetype i = 0; i < intestazione.campi.size(); ++i) {
        const int c = campoDiColonna(intestazione.campi[i], d.campi);
        if (c >= 0 && colonnaDi[std::size_t(c)] < 0)
            colonnaDi[std::size_t(c)] = int(i);
        else if (!senzaSpazi(intestazione.campi[i]).isEmpty())
            piano.colonneIgnorate << senzaSpazi(intestazione.campi[i]);
    }
    // Ends without a bounds check because each description has its required field among its
    // `campi`.
    std::size_t chiave = 0;
    while (d.campi[chiave].campo != d.obbligatorio)
        ++chiave;
    // Only the key column is indispensable. Any other missing column leaves its field blank in the
    // records.
    if (colonnaDi[chiave] < 0) {
        QStringList nomi;
        for (const CampoArchivio& c : d.campi)
            nomi << c.colonne.front();
        return Esito::errore(
            QStringLiteral("Nell'intestazione del file manca la colonna \"%1\". Una delle prime "
                           "righe deve dare i nomi delle colonne: %2.")
                .arg(d.campi[chiave].colonne.front(), nomi.join(QStringLiteral(", "))));
    }

    // A negative counter is treated as an empty archive; the block then stays empty, which
    // eseguiImportazione expects when it compares sizes.
    piano.presenti = std::max<int>(contatore(d), 0);
    if (piano.presenti > 0)
        if (Esito e = leggiArchivio(d, piano.presenti, piano.blocco); !e)
            return e;
    QHash<QStringList, int> inArchivio;
    // insert() overwrites an equal key, so counting down leaves the lowest position in the table.
    for (int i = piano.presenti; i >= 1; --i) // the first of equal keys wins, as in a search
        inArchivio.insert(chiaveRecord(d, recordDi(d, piano.blocco, i)), i);

    // Every discarded row is counted, but only the first RIGHE_SCARTATE_ELENCATE are kept with
    // their reasons.
    const auto scarta = [&piano](int linea, const QString& motivo) {
        ++piano.righeScartate;
        if (piano.scartate.size() < RIGHE_SCARTATE_ELENCATE)
            piano.scartate << RigaScartata{linea, motivo};
    };
    QHash<QStringList, int> nelFile; // key, line of the file
    RigaFoglio riga;
    QStringList valori; // one row's, its room kept from row to row
    // The rows read with the header first, then the rest; until the end, or until the new
    // entries are more than the archive can take: how many more does not change the answer.
    qsizetype letta = h + 1;
    // Starting from h + 1 leaves out the header and whatever stands above it. Rows can be moved
    // out of `inizio` because each is visited once.
    const auto prossima = [&] {
        if (letta < inizio.righe.size()) {
            riga = std::move(inizio.righe[letta++]);
            return true;
        }
        return lettore.prossima(riga);
    };
    // When this stops early, the counts and the preview cover only the part of the file read so
    // far.
    while (!piano.troppe() && prossima()) {
        if (!riga.errore.isEmpty()) {
            scarta(riga.linea, QStringLiteral("riga illeggibile: ") + riga.errore);
            continue;
        }
        valori.clear();
        QStringList errori;
        // All columns are gone through before the row is judged, so one message can name every
        // broken formula. A value is appended in any case, keeping `valori` aligned with `campi`.
        for (std::size_t c = 0; c < d.campi.size(); ++c) {
            const int i = colonnaDi[c];
            if (i >= 0 && erroreFormula(riga, i))
                errori << QStringLiteral("%1: errore nella formula («%2»)")
                              .arg(d.campi[c].colonne.front(), senzaSpazi(riga.campi[i]));
            // The cell is trimmed first, so that dalFoglio finds the apostrophe at the front even
            // if spaces came before it.
            valori << dalFoglio(valoreDaCella(d.campi[c].campo, riga, i));
        }
        // Without this the error text shown in the cell could be stored as if it were a name or an
        // address.
        if (!errori.isEmpty()) {
            scarta(riga.linea, errori.join(QStringLiteral("; ")));
            continue;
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
        // The key is read back from the finished record, not taken from the cells, so it goes
        // through the same extraction as the keys of the stored entries and can be compared with
        // them.
        const QStringList chiaveRiga = chiaveRecord(d, record);
        // Within the file the first row with a key wins. As a result no archive position appears
        // twice in `esistenti`.
        if (const auto prima = nelFile.constFind(chiaveRiga); prima != nelFile.constEnd()) {
            scarta(riga.linea,
                   QStringLiteral("la stessa voce è già alla riga %1 del file").arg(*prima));
            continue;
        }
        nelFile.insert(chiaveRiga, riga.linea);
        RigaAnteprima vista{riga.linea, false, valori};
        // For an entry already in the archive the plan keeps its position, counted from 1, and the
        // record that could replace it. Whether it does is decided only in eseguiImportazione.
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

// The new archive is built complete in memory and handed over in one go to rimpiazzaArchivio, so a
// failure before that call leaves the archive as it was.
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
    // The positions in `esistenti` and the records in `blocco` hold only for the archive the plan
    // was made from. With another number of entries they could overwrite the wrong ones or lose
    // some.
    if (std::max<int>(contatore(d), 0) != piano.presenti ||
        piano.blocco.size() != piano.presenti * l)
        return nonFatta(QStringLiteral("L'elenco è cambiato dopo la lettura del file."));
    if (piano.troppe())
        return nonFatta(QStringLiteral("L'elenco conterrebbe più di %1 voci.").arg(MAX_VOCI));

    EsitoImportazione esito;
    QByteArray nuovo = piano.blocco;
    if (scelta == Doppioni::sostituisci) {
        // The record has the length of the one it replaces, so the offsets of the others do not
        // shift. Position 3 with records of 95 bytes starts at 190.
        for (const auto& [posizione, record] : piano.esistenti)
            nuovo.replace((posizione - 1) * l, l, record);
        esito.sostituite = int(piano.esistenti.size());
    }
    for (const QByteArray& record : piano.nuovi)
        nuovo += record;
    esito.aggiunte = int(piano.nuovi.size());
    // For instance when every row was already present and the choice is to leave those alone: the
    // archive is not rewritten.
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
        // A partial read must not go on: `vecchio` is what would be put back after a failure, and
        // a short copy would lose entries.
        if (file.error() != QFileDevice::NoError)
            return nonFatta(file.errorString());
    }

    // Fits 16 bits because a plan with too many entries was refused above: 32000 present and 767
    // new give 32767, the most allowed.
    const auto totale = static_cast<qint16>(piano.presenti + esito.aggiunte);
    const EsitoCancellazione r = rimpiazzaArchivio(d, nuovo, totale, vecchio);
    switch (r.stato) {
    case EsitoCancellazione::nonFatta:
        if (!esisteva)
            QFile::remove(percorso); // put back as it was: no file, not an empty one
        return nonFatta(r.motivo);
    // The program already follows the new entries, so the counts stay in the result and the reason
    // goes with them.
    case EsitoCancellazione::fattaInParte:
        esito.stato = EsitoImportazione::fattaInParte;
        esito.motivo = r.motivo;
        return esito;
    default:
        return esito;
    }
}

QString riepilogoImportazione(Archivio a, const EsitoImportazione& esito) {
    // The sentences below write "nell'" before this name, which works because all three list names
    // begin with "elenco".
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
    // Here both counts are at least 1, so the total is 2 or more and the plural "Importate" fits.
    // With 3 new and 1 replaced in the reasons: "Importate 4 voci nell'elenco causali: 3 nuove, 1
    // sostituita."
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
    // The first name of each column is one that campoDiColonna accepts, so an exported file can be
    // imported again without touching its header.
    for (const CampoArchivio& c : d.campi)
        intestazione << c.colonne.front();
    righe << intestazione;
    // An empty archive gives the header alone: a sheet ready to be filled in.
    const int n = std::max<int>(contatore(d), 0);
    righe.reserve(n + 1);
    if (n > 0) {
        // Records come in file order, also for the payers, whose list on screen is sorted. Values
        // are trimmed by valoreCampo before perFoglio looks at their first character.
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

// The whole content is prepared before the destination is touched, so an archive that cannot be
// read leaves an existing file at `percorso` as it was.
Esito esportaElencoSu(Archivio a, const QString& percorso) {
    QByteArray contenuto;
    if (Esito e = contenutoEsportazione(a, contenuto); !e)
        return e;
    return sostituisciFile(percorso, contenuto);
}
