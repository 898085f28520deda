#pragma once

#include <QString>

// Result of a file-system operation: success, or a failure with a reason the caller can show.
// Nothing in storage shows messages; the callers decide what the user sees.
struct [[nodiscard]] Esito {
    bool ok = true;
    QString motivo;
    int codice = 0; // the errno value behind a failure of the system, when there is one

    static Esito riuscito() { return {}; }
    static Esito diSistema(const QString& motivo, int codice) { return {false, motivo, codice}; }
    static Esito errore(const QString& motivo) { return {false, motivo, 0}; }
    explicit operator bool() const { return ok; }
};
