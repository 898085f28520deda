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

// An amount as the amount box lets it be typed: at most one decimal separator ("." or ",") and
// at most two characters after it. "1.234,50" would read as 1 euro 23 cents, "12,505" as
// 12,50: both are refused while typing, never silently converted.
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
    QStringLiteral("Dopo il punto o la virgola vengono solo i centesimi, due cifre: il punto non "
                   "separa le migliaia (per 1.234,50 scrivere 1234,50).");
// An amount text the box refuses as a whole: the reason, or empty text when it is well formed.
QString motivoImporto(const QString& testo);
// A character the files cannot hold, refused in every box.
QString motivoFuoriCodifica(char32_t c);

// Text that reaches a box other than key by key (pasted, dropped, from an input method) goes
// through the same rules as typed text. `inserito` is what would go between `prima` and `dopo`;
// the result is what of it the field keeps. Text holding a character Windows-1252 cannot hold
// is refused whole, in every field; characters the field's filter refuses are dropped (a digits
// field keeps only the digits); in a text field line breaks and tabs become spaces (a trailing
// line break, as a copied line ends, goes) and other control characters go; an amount that
// would break the separator rules is refused whole. `motivo` says why when the text is refused
// or the amount loses characters (the box then beeps); it stays empty otherwise.
QString filtraInserito(Filtro filtro, const QString& prima, const QString& inserito,
                       const QString& dopo, QString& motivo);
