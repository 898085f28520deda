/*
 * Turns the bytes of a spreadsheet into a plan of payment slips, one per usable row, and works out
 * the totals and names that go with them. preparaFoglio finds the header, decides which field each
 * column feeds, fills a base slip with what the form on screen may lend, then builds each row on a
 * copy of that base. Cells are checked one at a time, then the slip as a whole, and a row with any
 * reason against it is refused with its reasons. One column table, built once from the archives,
 * serves the matching, the checks and the messages.
 */
#include "print/dafoglio.h"

#include "print/stampa.h"
#include "slip/filtri.h"
#include "slip/importo.h"
#include "storage/codifica.h"
#include "storage/foglio.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

namespace {

// The sheet's columns: each a field, as long as the archive that keeps it (or the form's box)
// takes it, with the names an import of that archive takes and their short forms.
std::vector<CampoArchivio> costruisciColonne() {
    std::vector<CampoArchivio> colonne;
    for (Archivio a : tuttiGliArchivi())
        for (CampoArchivio c : descrizione(a).campi) {
            // The first name of a column is the one shown to the user, in nomeCampoFoglio,
            // nomiColonneFoglio and the refusals, so the short form must go in front. `c` is a
            // copy: the archive's own description keeps its names.
            if (c.campo == Campo::intestato1)
                c.colonne.prepend(QStringLiteral("intestato"));
            if (c.campo == Campo::causale1)
                c.colonne.prepend(QStringLiteral("causale"));
            colonne.push_back(c);
        }
    // The amount has no archive: its length is ruled by its own checks below.
    colonne.push_back({Campo::importo, 0, int(MAX_CARATTERI_CAMPO), {QStringLiteral("importo")}});
    // In the order of the window's lists: the payer, the amount, the reasons, the account.
    const QList<Campo> ordine = {Campo::cognome,    Campo::nome,      Campo::indirizzo,
                                 Campo::cap,        Campo::localita,  Campo::importo,
                                 Campo::causale1,   Campo::causale2,  Campo::conto,
                                 Campo::intestato1, Campo::intestato2};
    // A field missing from `ordine` would get index -1 and sort before the payer, so a field added
    // to an archive needs a place in that list too.
    std::sort(colonne.begin(), colonne.end(), [&](const CampoArchivio& a, const CampoArchivio& b) {
        return ordine.indexOf(a.campo) < ordine.indexOf(b.campo);
    });
    return colonne;
}

// Built at the first call and never changed afterwards, so references into it, such as those
// colonnaDi returns, stay valid for the whole run.
const std::vector<CampoArchivio>& colonneFoglio() {
    static const std::vector<CampoArchivio> colonne = costruisciColonne();
    return colonne;
}

const CampoArchivio& colonnaDi(Campo c) {
    for (const CampoArchivio& a : colonneFoglio())
        if (a.campo == c)
            return a;
    // Reached only for a field that is no column of the sheet, such as the amount in words; the
    // first column stands in so that the reference is valid.
    return colonneFoglio().front();
}

// Why the amount cannot print, beyond what valoreNonAmmesso says of its characters.
QString motivoImportoFoglio(const QString& importo) {
    // The checks run from the plainest fault to the finest and the first one found is returned, so
    // an amount gets a single reason here. An empty result means that none of them objects.
    if (senzaSpazi(importo).isEmpty())
        return QStringLiteral("manca l'importo");
    if (QString m = motivoImporto(senzaSpazi(importo)); !m.isEmpty())
        return QStringLiteral("importo: «%1»: %2").arg(importo, m);
    if (convertiImporto(importo).troppoLungo)
        return QStringLiteral("importo: «%1» ha più di %2 cifre prima dei centesimi")
            .arg(importo)
            .arg(MAX_CIFRE_INTERE);
    if (parteIntera(importo).isEmpty())
        return QStringLiteral("importo: «%1» non ha cifre prima dei centesimi").arg(importo);
    return {};
}

const QString ARROTONDA = QStringLiteral(
    "ha più di due decimali: arrotondarlo al centesimo nel foglio (per esempio con ARROTONDA)");

// A text without the euro sign, "EUR" and the spaces (plain or not breaking) around its figures.
QString senzaValuta(QString t) {
    // Spaces are trimmed before the first symbol and again after each, so that the next one is
    // found at the very end of the text: "EUR 35,50 €" becomes "EUR 35,50" and then "35,50". Each
    // symbol is taken off one end only, and once.
    const auto spazi = [](QString& s) {
        while (!s.isEmpty() && (s.front().isSpace()))
            s.remove(0, 1);
        while (!s.isEmpty() && (s.back().isSpace()))
            s.chop(1);
    };
    spazi(t);
    for (const QString& v : {QStringLiteral("€"), QStringLiteral("EUR")}) {
        if (t.startsWith(v, Qt::CaseInsensitive))
            t.remove(0, v.size());
        else if (t.endsWith(v, Qt::CaseInsensitive))
            t.chop(v.size());
        spazi(t);
    }
    return t;
}

// Whether a cell's text shows exactly two decimals ("€ 33,33", "33.33 €").
bool mostraDueDecimali(const QString& testo) {
    const QString t = senzaValuta(testo);
    // The later of the two separators is the decimal one: "1.234,50" leaves "50" and passes, while
    // "1.234" leaves "234" and does not.
    const qsizetype s = std::max(t.lastIndexOf(u','), t.lastIndexOf(u'.'));
    if (s < 0)
        return false;
    const QString dopo = t.mid(s + 1);
    return dopo.size() == 2 && dopo[0].isDigit() && dopo[1].isDigit();
}

bool rigaDeiTotali(const QString& pagante) {
    static const QStringList totali = {QStringLiteral("totale"), QStringLiteral("totali"),
                                       QStringLiteral("somma"), QStringLiteral("totalegenerale")};
    // The whole name must match, so a surname that merely contains "somma" or "totale" remains a
    // payer.
    return totali.contains(nomeColonnaNormale(pagante));
}

QString elenco(const QStringList& nomi) {
    if (nomi.size() <= 1)
        return nomi.join(QString());
    // Three names give "a, b e c", two give "a e b".
    return nomi.mid(0, nomi.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           nomi.back();
}

} // namespace

std::vector<Versamento> PianoFoglio::versamenti() const {
    std::vector<Versamento> v;
    v.reserve(bollettini.size());
    for (const BollettinoDaRiga& b : bollettini)
        v.push_back(b.versamento);
    return v;
}

QList<Campo> campiFoglio() {
    QList<Campo> campi;
    for (const CampoArchivio& c : colonneFoglio())
        campi << c.campo;
    return campi;
}

QString nomeCampoFoglio(Campo c) {
    return colonnaDi(c).colonne.front();
}

QStringList nomiColonneFoglio() {
    QStringList nomi;
    for (const CampoArchivio& c : colonneFoglio())
        nomi << c.colonne.front();
    return nomi;
}

QString importoDaCella(const RigaFoglio& riga, qsizetype i, QString& motivo) {
    motivo.clear();
    // A row may have fewer cells than the header; a missing cell counts as an empty one.
    const QString mostrato = i < riga.campi.size() ? senzaSpazi(riga.campi[i]) : QString();
    // Each refusal sets `motivo` and returns an empty text together, so the caller can go by
    // `motivo` alone.
    const auto rifiuta = [&](const QString& perche) {
        motivo = QStringLiteral("importo: «%1» %2").arg(mostrato, perche);
        return QString();
    };
    if (mostrato.isEmpty()) {
        motivo = QStringLiteral("manca l'importo");
        return {};
    }
    // Comes before the switch on the cell's type, so that a failed formula is reported as such
    // whatever type the cell has.
    if (erroreFormula(riga, i))
        return rifiuta(QStringLiteral("è un errore nella formula"));
    switch (riga.tipo(i)) {
    case TipoCella::percentuale:
        return rifiuta(QStringLiteral("è una percentuale, non un importo in euro"));
    case TipoCella::data:
        return rifiuta(QStringLiteral("è una data, non un importo"));
    case TipoCella::numero: {
        const double v = riga.valore(i);
        if (v < 0)
            return rifiuta(QStringLiteral("è negativo"));
        // 35.1 is 35.099999... as a double: the cents are what it rounds to, when they are all
        // it holds; otherwise only a cell that shows two decimals prints as it shows.
        const double centesimi = std::round(v * 100);
        const bool esatto = std::fabs(centesimi - v * 100) <= 1e-6 * std::max(1.0, v * 100);
        if (!esatto && !mostraDueDecimali(mostrato))
            return rifiuta(ARROTONDA);
        // Tested on the rounded cents, not on the value: 0.004 in a cell that shows "0,00" gets
        // this far and is refused here.
        if (centesimi == 0)
            return rifiuta(QStringLiteral("è zero"));
        // Keeps the conversion to qint64 below within range. Amounts under this bound but with too
        // many figures are caught by motivoImportoFoglio in preparaFoglio.
        if (centesimi >= 1e17)
            return rifiuta(
                QStringLiteral("ha più di %1 cifre prima dei centesimi").arg(MAX_CIFRE_INTERE));
        const auto c = static_cast<qint64>(centesimi);
        // The cents are padded to two figures: 3505 gives "35,05", where without padding it would
        // read "35,5".
        return QStringLiteral("%1,%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
    }
    default:
        break;
    }
    // From here on the cell is judged by its text, as in a CSV. The percent and minus signs are
    // looked for after the currency is gone, so "€ -5" is still seen as negative.
    const QString t = senzaValuta(mostrato);
    if (t.endsWith(u'%'))
        return rifiuta(QStringLiteral("è una percentuale, non un importo in euro"));
    if (t.startsWith(u'-'))
        return rifiuta(QStringLiteral("è negativo"));
    // A share with many decimals, as a sheet writes a division: not a thousands separator.
    static const QRegularExpression decimali(QStringLiteral("^[0-9]*[.,][0-9]{4,}$"));
    // "33,3333" is stopped here with the advice to round it; "1.234", with three figures after the
    // point, goes on to the form's own rules.
    if (decimali.match(t).hasMatch())
        return rifiuta(ARROTONDA);
    if (const QString m = motivoImportoFoglio(t); !m.isEmpty()) {
        motivo = m;
        return {};
    }
    // Both parts must be zero: "0,50" has no euros but is a good amount, "0,00" is not.
    if (parteIntera(t).toLongLong() == 0 && centesimi(convertiImporto(t).testo).toInt() == 0)
        return rifiuta(QStringLiteral("è zero"));
    return t;
}

Esito preparaFoglio(const QByteArray& contenuto, const QString& nomeFile, const Versamento& modulo,
                    PianoFoglio& piano, const SceltaFoglio& scelta) {
    // The plan starts empty, so nothing from an earlier reading survives, even when the sheet then
    // fails to open.
    piano = {};
    RigheElenco lettore;
    if (Esito e = lettore.apri(contenuto, nomeFile, scelta.foglio); !e)
        return e;
    piano.fogli = lettore.fogli();
    piano.foglio = lettore.foglio();
    piano.nascoste = lettore.nascoste();
    piano.fuoriFiltro = lettore.fuoriFiltro();
    lettore.limitaCampi(MAX_COLONNE_FOGLIO);
    const std::vector<CampoArchivio>& colonne = colonneFoglio();
    // Looking for the header uses up rows of the reader. They are kept in `inizio.righe`, and
    // those below the header are handed out again by `prossima`.
    InizioElenco inizio = inizioElenco(lettore, colonne);
    if (inizio.righe.isEmpty())
        return Esito::errore(QStringLiteral("Il foglio è vuoto."));
    if (inizio.intestazione < 0)
        return Esito::errore(
            QStringLiteral("Nessuna delle prime %1 righe del foglio dà i nomi delle colonne che "
                           "Tarvessi conosce: %2.")
                .arg(RIGHE_INTESTAZIONE)
                .arg(nomiColonneFoglio().join(QStringLiteral(", "))));
    const qsizetype h = inizio.intestazione;
    const RigaFoglio intestazione = inizio.righe[h];
    if (!intestazione.errore.isEmpty())
        return Esito::errore(QStringLiteral("L'intestazione del foglio (riga %1) non si legge: %2.")
                                 .arg(intestazione.linea)
                                 .arg(intestazione.errore));
    piano.lineaIntestazione = intestazione.linea;
    for (const QString& c : intestazione.campi)
        piano.intestazioni << senzaSpazi(c);

    // What each column is taken for: the user's choice, or by the names; a field once.
    const bool scelte = scelta.colonne.size() == piano.intestazioni.size();
    QHash<Campo, int> colonnaCampo;
    QList<QPair<int, Campo>> prese; // the columns taken, in sheet order
    for (qsizetype i = 0; i < piano.intestazioni.size(); ++i) {
        std::optional<Campo> campo;
        if (scelte) {
            campo = scelta.colonne[i];
        } else if (const int c = campoDiColonna(piano.intestazioni[i], colonne); c >= 0) {
            campo = colonne[std::size_t(c)].campo;
        }
        // When two columns claim the same field the leftmost keeps it and the later one becomes
        // unused, so no cell overwrites another's value.
        if (campo && colonnaCampo.contains(*campo))
            campo.reset();
        if (campo) {
            colonnaCampo.insert(*campo, int(i));
            prese << qMakePair(int(i), *campo);
        }
        piano.colonne << campo;
    }

    // What the slip on screen gives: the account and its holder, the reasons, never the payer.
    const bool contoNelFoglio = colonnaCampo.contains(Campo::conto) ||
                                colonnaCampo.contains(Campo::intestato1) ||
                                colonnaCampo.contains(Campo::intestato2);
    const bool causaleNelFoglio =
        colonnaCampo.contains(Campo::causale1) || colonnaCampo.contains(Campo::causale2);
    // The three account fields are lent together or not at all: a sheet with only a holder column
    // does not get the account number on screen, which could belong to somebody else.
    if (!contoNelFoglio)
        piano.dalModulo << Campo::conto << Campo::intestato1 << Campo::intestato2;
    if (!causaleNelFoglio)
        piano.dalModulo << Campo::causale1 << Campo::causale2;
    for (Campo c : piano.dalModulo)
        piano.modulo[c] = senzaSpazi(modulo[c]);

    if (!colonnaCampo.contains(Campo::cognome))
        piano.mancanti << QStringLiteral("il cognome di chi esegue");
    if (!colonnaCampo.contains(Campo::importo))
        piano.mancanti << QStringLiteral("l'importo");
    QStringList altrove; // the account and its holder, nowhere
    if (!colonnaCampo.contains(Campo::conto) && piano.modulo[Campo::conto].isEmpty())
        altrove << QStringLiteral("il numero di conto");
    if (!colonnaCampo.contains(Campo::intestato1) && piano.modulo[Campo::intestato1].isEmpty())
        altrove << QStringLiteral("l'intestatario del conto");
    // Returns success with no slips, since the header and the columns are already in the plan and
    // a new choice can supply what is missing. Past this point both the surname and the amount
    // have a column.
    if (!piano.mancanti.isEmpty()) {
        piano.bloccante =
            QStringLiteral("Nessun bollettino si può stampare: nessuna colonna del foglio dà %1. "
                           "Sceglierla nell'elenco delle colonne.")
                .arg(elenco(piano.mancanti));
        return Esito::riuscito(); // the rows wait for the missing column
    }
    // Unlike the missing columns above, this does not stop the reading: the rows are still checked
    // and slips may be added. A successful Esito is therefore not enough to print; `bloccante`
    // must be empty too.
    if (!altrove.isEmpty())
        piano.bloccante =
            contoNelFoglio
                ? QStringLiteral("Nessun bollettino si può stampare: manca %1. Il foglio ha le "
                                 "colonne del conto ma non questa: sceglierla nell'elenco delle "
                                 "colonne.")
                      .arg(elenco(altrove))
                : QStringLiteral("Nessun bollettino si può stampare: mancano il numero di conto "
                                 "e il suo intestatario. Il foglio non ha colonne per loro e il "
                                 "bollettino sullo schermo non li indica: scriverli nel "
                                 "bollettino, o aggiungere al foglio le colonne «conto» e "
                                 "«intestato».");

    // Only the columns taken are kept from here on.
    int ultima = 0;
    // One past the rightmost column taken: with columns 0 and 3 in use, four fields are kept.
    for (const auto& presa : std::as_const(prese))
        ultima = std::max(ultima, presa.first + 1);
    lettore.limitaCampi(ultima);

    qsizetype letta = h + 1;
    RigaFoglio riga;
    // First the rows already read with the header, then the reader's own; going straight to the
    // reader would lose the first slips of the sheet.
    const auto prossima = [&] {
        if (letta < inizio.righe.size()) {
            riga = std::move(inizio.righe[letta++]);
            return true;
        }
        return lettore.prossima(riga);
    };
    while (prossima()) {
        if (!riga.errore.isEmpty()) {
            piano.rifiutate << RigaScartata{riga.linea,
                                            QStringLiteral("riga illeggibile: ") + riga.errore};
            continue;
        }
        // The surname's column is certain to be in the hash here; otherwise value() would return 0
        // and the first column would be tested for totals. The size check covers short rows.
        if (const int i = colonnaCampo.value(Campo::cognome);
            i < riga.campi.size() && rigaDeiTotali(riga.campi[i])) {
            // A row of totals ("TOTALE" and =SOMMA) is no payer: left out, and said.
            piano.totali << riga.linea;
            continue;
        }
        // Starting from the base slip gives each row the borrowed account and reasons, and keeps
        // one row's values from reaching the next.
        Versamento v = piano.modulo;
        QStringList motivi;
        QSet<Campo> sbagliati; // whose cell was refused: the checks of the whole slip skip them
        for (const auto& [i, campo] : std::as_const(prese)) {
            const CampoArchivio& descritto = colonnaDi(campo);
            QString valore;
            if (campo == Campo::importo) {
                QString motivo;
                valore = importoDaCella(riga, i, motivo);
                if (!motivo.isEmpty()) {
                    motivi << motivo;
                    sbagliati.insert(campo);
                    continue;
                }
            } else if (erroreFormula(riga, i)) {
                motivi << QStringLiteral("%1: «%2» è un errore nella formula")
                              .arg(descritto.colonne.front(), senzaSpazi(riga.campi[i]));
                sbagliati.insert(campo);
                continue;
            } else {
                valore = valoreDaCella(campo, riga, i);
            }
            if (const QString m = valoreNonAmmesso(descritto, valore); !m.isEmpty()) {
                motivi << m;
                sbagliati.insert(campo);
                continue;
            }
            v[campo] = valore;
        }
        // Number cells reach the limit on figures before the cents only here, because
        // importoDaCella writes out their value with a much wider bound.
        if (!sbagliati.contains(Campo::importo))
            if (const QString m = motivoImportoFoglio(v[Campo::importo]); !m.isEmpty())
                motivi << m;
        if (!sbagliati.contains(Campo::cognome) && senzaSpazi(v[Campo::cognome]).isEmpty())
            motivi << QStringLiteral("manca il cognome di chi esegue");
        // An empty cell under an account column gets its own message. Otherwise the number is
        // checked whether it came from the cell or from the slip on screen, except when its cell
        // was already refused, which would give two reasons for one fault.
        if (colonnaCampo.contains(Campo::conto) && !sbagliati.contains(Campo::conto) &&
            v[Campo::conto].isEmpty())
            motivi << QStringLiteral("manca il numero di conto");
        else if (!sbagliati.contains(Campo::conto))
            if (Esito e = controllaConto(v[Campo::conto]); !e)
                motivi << QStringLiteral("conto: ") + e.motivo;
        // Only a sheet with a holder column is checked row by row; without one, an absent holder
        // has been reported once in `bloccante`.
        if (colonnaCampo.contains(Campo::intestato1) && !sbagliati.contains(Campo::intestato1) &&
            v[Campo::intestato1].isEmpty())
            motivi << QStringLiteral("manca l'intestatario del conto");
        if (!motivi.isEmpty()) {
            piano.rifiutate << RigaScartata{riga.linea, motivi.join(QStringLiteral("; "))};
            continue;
        }
        // Must come before centesimiDi, which takes the cents from this field.
        v[Campo::importoLettere] = convertiImporto(v[Campo::importo]).testo;
        // Only accepted slips count towards the limit: exactly MAX_VOCI fit, and the next good row
        // makes the whole reading fail, leaving the plan partly filled.
        if (piano.bollettini.size() >= std::size_t(MAX_VOCI))
            return Esito::errore(
                QStringLiteral("Il foglio contiene più di %1 bollettini: dividerlo in più fogli.")
                    .arg(MAX_VOCI));
        // The sum is taken before the slip is moved into the list, after which `v` no longer holds
        // its values.
        piano.centesimi += centesimiDi(v);
        piano.bollettini.push_back({riga.linea, std::move(v)});
    }
    return Esito::riuscito();
}

qint64 centesimiDi(const Versamento& v) {
    // For "35,50" this gives 35, and the cents of the amount in words add 50: 3550 in all. Both
    // fields must be filled in first.
    const qint64 euro = parteIntera(v[Campo::importo]).toLongLong();
    return euro * 100 + centesimi(v[Campo::importoLettere]).toInt();
}

QString euro(qint64 centesimi) {
    const QLocale it(QLocale::Italian);
    // 123405 splits into 1234 euros and "05" cents; the padding keeps the zero.
    return QStringLiteral("%1,%2 €")
        .arg(it.toString(centesimi / 100))
        .arg(centesimi % 100, 2, 10, QLatin1Char('0'));
}

QString nominativo(const Versamento& v) {
    // The trim removes the joining space when either name is empty.
    return QStringList{senzaSpazi(v[Campo::cognome]), senzaSpazi(v[Campo::nome])}
        .join(u' ')
        .trimmed();
}

QStringList nomiPdf(const std::vector<Versamento>& pagine) {
    QStringList nomi;
    QSet<QString> presi;
    for (const Versamento& v : pagine) {
        QString base;
        for (QChar c : nominativo(v)) {
            // What Windows, macOS and Linux file names cannot hold, and what a shell or a mail
            // program would trip on, becomes a space.
            const bool vietato = c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' ||
                                 c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
                                 c == u'|' || c == QChar(0x7F);
            base += vietato ? QChar(u' ') : c;
        }
        // Runs of spaces, including those just put in place of forbidden characters, shrink to
        // one: "Rossi / Bianchi" becomes "Rossi Bianchi".
        base = base.simplified();
        // Dots and spaces are stripped in the same loop because removing one may uncover the
        // other. A leading dot would hide the file on Unix systems, and Windows does not keep a
        // dot at the end of a name.
        while (base.startsWith(u'.') || base.startsWith(u' '))
            base.remove(0, 1);
        while (base.endsWith(u'.') || base.endsWith(u' '))
            base.chop(1);
        if (base.isEmpty())
            base = QStringLiteral("bollettino");
        QString nome = base + QStringLiteral(".pdf");
        // The search goes on until a name is free, so it also steps over a payer whose own name
        // ends in "(2)". Three slips for "Rossi Mario" give "Rossi Mario.pdf", "Rossi Mario
        // (2).pdf" and "Rossi Mario (3).pdf".
        for (int n = 2; presi.contains(nome.toLower()); ++n)
            nome = QStringLiteral("%1 (%2).pdf").arg(base).arg(n);
        // Compared in lower case because on common Windows and macOS disks "ROSSI.pdf" and
        // "Rossi.pdf" are the same file, and one slip would replace the other.
        presi.insert(nome.toLower());
        nomi << nome;
    }
    return nomi;
}
