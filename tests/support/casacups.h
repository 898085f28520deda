#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// What libcups saves for the user (the default printer, the printers' options: lpoptions under
// HOME, or under CUPS_SERVERROOT for root) goes into a scratch folder of the test, never into
// the real user's or the machine's settings. Make it before anything asks CUPS for a printer:
// libcups reads both variables once.
class CasaCups {
public:
    CasaCups() {
        if (m_casa.isValid()) {
            qputenv("HOME", m_casa.path().toUtf8());
            qputenv("CUPS_SERVERROOT", m_casa.path().toUtf8());
        }
    }
    bool valida() const { return m_casa.isValid(); }

    // The user's CUPS settings files, wherever libcups keeps them.
    QByteArray lpoptions() const {
        QByteArray tutto;
        for (const char* nome : {"/.cups/lpoptions", "/lpoptions"}) {
            QFile f(m_casa.path() + QLatin1String(nome));
            if (f.open(QIODevice::ReadOnly))
                tutto += f.readAll();
        }
        return tutto;
    }

private:
    QTemporaryDir m_casa;
};

// For a test that needs a CUPS queue and finds none: skipped, saying why, and under CI
// (CI=true) failed, where a green run must mean that a real queue took part.
#define SENZA_CODA_CUPS(perche)                                                                    \
    do {                                                                                           \
        if (qgetenv("CI") == "true")                                                               \
            QFAIL(perche);                                                                         \
        QSKIP(perche);                                                                             \
    } while (false)
