#pragma once

#include <QString>
#include <optional>

// Which characters an edit box of the slip lets the user type. The amount box has its own
// filter, next to the amount in words.
enum class Filtro {
    nessuno,
    cifre,   // account number, postal code
    testo,   // names, addresses, reasons
    importo, // the amount: digits, "." and ","; a refused key beeps
};

// The decisions take the typed character as its Windows-1252 code (0 to 255), the code the
// slip files and the archives store.
bool passaCifre(int codice);
bool passaTesto(int codice);
bool passaFiltro(Filtro filtro, int codice);

// The Windows-1252 code of a character, or nothing when the code page cannot hold it.
std::optional<int> codiceCp1252(char32_t c);

// An amount as it may stand in the end: at most one decimal separator ("." or ",") and at most
// two characters after it. "1.234,50" would read as 1 euro 23 cents, "12,505" as 12,50: both
// are refused, never silently converted (the amount box first takes the points of thousands
// out, see below).
bool importoBenFormato(const QString& testo);

// Why the amount box refuses what the user typed or pasted, said in the status bar beside the
// beep: a beep alone does not tell a hurried user what to write instead.
inline const QString MOTIVO_CARATTERE_IMPORTO =
    QStringLiteral("Nell'importo si scrivono solo le cifre e, prima dei centesimi, il punto o la "
                   "virgola: per esempio 1234,50.");
inline const QString MOTIVO_DUE_SEPARATORI =
    QStringLiteral("Il punto o la virgola separano i centesimi e si scrivono una volta sola: per "
                   "1.234,50 scrivere 1234,50.");
inline const QString MOTIVO_TRE_DECIMALI =
    QStringLiteral("Dopo il punto o la virgola vengono solo i centesimi, due cifre: per "
                   "1.234,50 scrivere 1234,50.");
// An amount text the box refuses as a whole: the reason, or empty text when it is well formed.
QString motivoImporto(const QString& testo);
// The amount box while the user types: Italians write the thousands with a point, and only a
// comma after three digits tells such a point from the decimal one. So, besides a well-formed
// amount, the box holds a text on its way to one: groups of three digits after points, the
// last one perhaps not yet complete ("1.234", "12.345.6"). The reason, or empty text.
QString motivoImportoInCorso(const QString& testo);
// Points of thousands shown to be such by the comma after them ("1.234,50", "12.345.678,"):
// the text without them. Nothing for any other text.
std::optional<QString> senzaPuntiMigliaia(const QString& testo);
// What the amount box shows in words while a text is on its way: the thousands read as such
// ("1.234" as 1234, "12.345.6" as 12345), everything else as it stands.
QString importoPerLeParole(const QString& testo);
// Why the amount box cannot close on its text: a point with exactly three digits after it and
// no comma ("1.500") may be 1500 euro or 1,50, and the program does not guess; a text still on
// its way to an amount ("12.345.6"). Empty text when the box may close.
QString motivoChiusuraImporto(const QString& testo);
// Said when the box takes the points of thousands out: "1.234" and "1234".
inline const QString NOTA_PUNTI_MIGLIAIA =
    QStringLiteral("Il punto delle migliaia è stato tolto: %1 si scrive %2.");

// A character the files cannot hold, refused in every box.
QString motivoFuoriCodifica(char32_t c);

// Why a box refuses a character the user typed or pasted (a character Windows-1252 holds; for
// one it does not, motivoFuoriCodifica). Every refused key is said, not only beeped.
QString motivoCarattere(Filtro filtro, char32_t c);
// Why a box refuses what would make its text longer than it may be.
QString motivoTroppoLungo(int lunghezzaMassima);

// Text that reaches a box other than key by key (pasted, dropped, from an input method) goes
// through the same rules as typed text, and is taken whole or refused whole: a paste that lost
// a character on the way in would leave another value that looks right ("12O,50" as 12,50).
// `inserito` is what would go between `prima` and `dopo`; spaces at both of its ends go, and in
// the amount a "€" or "EUR" before or after it; in a text field line breaks and tabs become
// spaces (a trailing line break, as a copied line ends, goes). The result is what the field
// takes; when it refuses the text, it is empty and `motivo` says why (the box then beeps). A
// `lunghezzaMassima` above 0 caps the whole text of the box, unless `prima` and `dopo` already
// hold more (a value the program wrote may stay that long).
QString filtraInserito(Filtro filtro, const QString& prima, const QString& inserito,
                       const QString& dopo, QString& motivo, int lunghezzaMassima = 0);
