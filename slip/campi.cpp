/*
 * Holds the constant table behind the slip form and checks that slip values fit the files' code
 * page. The table gives each field its places, limits and captions, and its avanti and indietro
 * links form one chain from conto to localita that passes over importoLettere, which has no edit
 * box. The check walks the values it is given and words its refusal with the same table's
 * captions, so editing a caption also changes that message.
 */
#include "slip/campi.h"

namespace {
using C = Campo;
using F = Filtro;
// A default QRect is null, with width and height 0; it fills posCasella in the row whose casella
// is nullptr.
constexpr QRect nessuna;

// clang-format off
const std::array<DatiCampo, NUM_CAMPI> tabella = {{
    {C::conto, "Label7", rettangoloTwip(1560, 480, 2895, 255), 9.75, false,
     "Text6", rettangoloTwip(1560, 480, 2895, 285), 12, F::cifre, C::importo, std::nullopt,
     u"Indicare il numero di conto corrente.",
     u"Sul C/C n."},
    {C::importo, "Label15", rettangoloTwip(5400, 480, 2055, 255), 0, true,
     "Text1", rettangoloTwip(5160, 480, 1575, 285), 0, F::importo, C::intestato1, C::conto,
     u"Indicare l'importo da pagare. I centesimi vanno messi dopo la virgola o il punto. "
     u"Se non si inseriscono vengono considerati pari a 00.",
     u"Di Euro"},
    {C::importoLettere, "Label1", rettangoloTwip(1800, 960, 5655, 255), 0, false,
     nullptr, nessuna, 0, F::nessuno, std::nullopt, std::nullopt, u"",
     u"Importo in lettere"},
    {C::intestato1, "Label3", rettangoloTwip(840, 1320, 5895, 255), 0, false,
     "Text2", rettangoloTwip(960, 1320, 4335, 285), 34, F::testo, C::intestato2, C::importo,
     u"Indicare a chi è intestato il conto corrente da pagare.",
     u"Intestato a"},
    {C::intestato2, "Label4", rettangoloTwip(840, 1680, 5895, 255), 0, false,
     "Text3", rettangoloTwip(960, 1680, 4335, 285), 34, F::testo, C::causale1, C::intestato1,
     u"Continuare ad indicare l'intestatario del CC nel caso che la prima riga non basti.",
     u"Intestato a, seconda riga"},
    {C::causale1, "Label9", rettangoloTwip(960, 2160, 5655, 255), 0, false,
     "Text4", rettangoloTwip(960, 2160, 4335, 285), 0, F::testo, C::causale2, C::intestato2,
     u"Indicare l'eventuale causale.",
     u"Causale"},
    {C::causale2, "Label10", rettangoloTwip(960, 2520, 5655, 255), 0, false,
     "Text5", rettangoloTwip(960, 2520, 4335, 285), 0, F::testo, C::cognome, C::causale1,
     u"Indicare l'eventuale causale.",
     u"Causale, seconda riga"},
    {C::cognome, "Label11", rettangoloTwip(720, 3000, 3375, 255), 0, false,
     "Text7", rettangoloTwip(720, 3000, 3375, 285), 24, F::testo, C::nome, C::causale2,
     u"Indicare il cognome di chi esegue il conto corrente.",
     u"Cognome"},
    {C::nome, "Label16", rettangoloTwip(720, 3360, 3375, 255), 0, false,
     "Text8", rettangoloTwip(720, 3360, 3375, 285), 24, F::testo, C::indirizzo, C::cognome,
     u"Indicare il nome di chi esegue il conto corrente.",
     u"Nome"},
    {C::indirizzo, "Label17", rettangoloTwip(1320, 3720, 2775, 255), 0, false,
     "Text9", rettangoloTwip(1320, 3720, 2775, 285), 24, F::testo, C::cap, C::nome,
     u"Indicare l'indirizzo di chi esegue il conto corrente.",
     u"Via - piazza"},
    {C::cap, "Label18", rettangoloTwip(960, 4080, 2775, 255), 0, false,
     "Text10", rettangoloTwip(1440, 4080, 855, 285), 5, F::cifre, C::localita, C::indirizzo,
     u"Indicare il CAP del comune di residenza di chi esegue il bollettino. Utilizzare, "
     u"eventualmente, il calcolo automatico in basso alla finestra.",
     u"CAP"},
    {C::localita, "Label19", rettangoloTwip(1200, 4440, 3015, 255), 0, false,
     "Text11", rettangoloTwip(1200, 4440, 3015, 285), 18, F::testo, std::nullopt, C::cap,
     u"Indicare il Comune di residenza di chi esegue il bollettino.",
     u"Località"},
}};
// clang-format on
} // namespace

// Rows must stay in the order of Campo: datiCampo indexes by the enum's value and never looks at
// the row's own campo, so a swapped row would silently give one field another's data.
const std::array<DatiCampo, NUM_CAMPI>& tabellaCampi() {
    return tabella;
}

// Stops at the first refusal, so the order of `campi` decides which field is named. Empty values,
// or an empty list, give empty text.
QString motivoNonScrivibile(const Versamento& v, std::initializer_list<Campo> campi) {
    for (const Campo campo : campi) {
        // Going by code points keeps a character above U+FFFF whole; as QChars it would be two
        // surrogates, each looked up and shown alone.
        for (const char32_t c : v[campo].toStdU32String()) {
            const std::optional<int> codice = codiceCp1252(c);
            // These are Unicode numbers, not Windows-1252 bytes: the euro sign, U+20AC, is no
            // control here although its byte is 0x80. U+00A0 is just outside the range.
            const bool controllo = c < 32 || (c >= 127 && c < 0xA0);
            if (codice && !controllo)
                continue;
            const QString nome = QString::fromUtf16(datiCampo(campo).didascalia);
            // A control character has no shape to show, so its number is given: a tab becomes "9",
            // then "0009", shown as U+0009.
            if (controllo)
                return QStringLiteral("\"%1\" contiene un carattere di controllo (U+%2), che i "
                                      "file di Tarvessi non possono conservare.")
                    .arg(nome, QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
            return QStringLiteral("\"%1\" contiene il carattere \"%2\", che i file di Tarvessi "
                                  "(codifica Windows-1252) non possono conservare.")
                .arg(nome, QString::fromUcs4(&c, 1));
        }
    }
    return {};
}

// The list is kept by hand: a field added to Campo goes unchecked until it is named here too.
QString motivoNonScrivibile(const Versamento& v) {
    return motivoNonScrivibile(v, {Campo::conto, Campo::importo, Campo::importoLettere,
                                   Campo::intestato1, Campo::intestato2, Campo::causale1,
                                   Campo::causale2, Campo::cognome, Campo::nome, Campo::indirizzo,
                                   Campo::cap, Campo::localita});
}
