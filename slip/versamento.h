#pragma once

#include <QString>
#include <array>

// The twelve fields of a slip, in the order of the slip file and of "Nuovo bollettino".
enum class Campo {
    conto,
    importo,
    importoLettere,
    intestato1,
    intestato2,
    causale1,
    causale2,
    cognome,
    nome,
    indirizzo,
    cap,
    localita,
};
inline constexpr int NUM_CAMPI = 12;

// A copy of the slip as the slip form shows it. The form's labels are the slip itself; this
// struct is only how core code (saving, printing, archives) receives or returns its values.
struct Versamento {
    std::array<QString, NUM_CAMPI> valori;

    QString& operator[](Campo c) { return valori[static_cast<std::size_t>(c)]; }
    const QString& operator[](Campo c) const { return valori[static_cast<std::size_t>(c)]; }
    bool operator==(const Versamento&) const = default;
};
