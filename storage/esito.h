#pragma once

#include <QString>

// Result of a file-system operation: success, or a failure with a reason the caller can show.
// Nothing in storage shows messages; the callers decide what the user sees.
struct Esito {
    bool ok = true;
    QString motivo;

    static Esito riuscito() { return {}; }
    static Esito errore(const QString& motivo) { return {false, motivo}; }
    explicit operator bool() const { return ok; }
};
