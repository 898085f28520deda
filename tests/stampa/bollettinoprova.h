#pragma once

// A filled slip and the program's windows around it, for the print tests.

#include "app/frmmdi.h"
#include "dialoghiprova.h"
#include "slip/frminf.h"
#include "slip/versamento.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

// Every field filled, with the cases the layouts treat differently: spaces around values read
// trimmed, leading spaces kept where a value is read as shown, the longest account number and
// amount, an account holder that fills its 34 boxes, a name of 23 characters.
inline Versamento compilato() {
    Versamento v;
    v[Campo::conto] = QStringLiteral(" 001234567890 ");
    v[Campo::importo] = QStringLiteral("12345678,90");
    v[Campo::importoLettere] =
        QStringLiteral(" dodicimilionitrecentoquarantacinquemilaseicentosettantaotto/90 ");
    v[Campo::intestato1] = QStringLiteral(" COMUNE DI SAMONE - UFFICIO TRIBUTI ");
    v[Campo::intestato2] = QStringLiteral("   UFFICIO ENTRATE");
    v[Campo::causale1] = QStringLiteral("  TASSA RIFIUTI 2024 ");
    v[Campo::causale2] = QStringLiteral("RATA UNICA");
    v[Campo::cognome] = QStringLiteral(" CARDINALI");
    v[Campo::nome] = QStringLiteral("MARIA VITTORIA ");
    v[Campo::indirizzo] = QStringLiteral(" VIA GARIBALDI 12/B ");
    v[Campo::cap] = QStringLiteral("10010");
    v[Campo::localita] = QStringLiteral(" SAMONE ");
    return v;
}

// The program's windows in a data folder of their own, with the slip pictures and the
// municipality list of the installation, and the slip filled in.
struct Programma {
    QTemporaryDir dati;
    DialoghiProva d;
    std::unique_ptr<FrmMDI> w;
    QString pdf;

    Programma() {
        for (const char* nome : {"lista", "bollettino1.jpg", "bollettino3.jpg"})
            QFile::copy(QStringLiteral(TARVESSI_DATA_DIR "/") + QLatin1String(nome),
                        dati.filePath(QLatin1String(nome)));
        QDir::setCurrent(dati.path());
        w = std::make_unique<FrmMDI>(d);
        w->avvia();
        const Versamento v = compilato();
        for (int i = 0; i < NUM_CAMPI; ++i)
            w->frmINF()->impostaCampo(static_cast<Campo>(i), v.valori[i]);
        pdf = dati.filePath(QStringLiteral("stampa.pdf"));
    }
    // Print to a PDF file instead of a queue, as the print dialog's "print to file" does.
    static void suFile(QPrinter& p, const QString& file) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(file);
    }
    void stampa(int ricevute, bool menu) {
        if (menu)
            (ricevute == 1 ? w->mnumstampa1 : w->mnumstampa2)->trigger();
        else
            (ricevute == 1 ? w->frmINF()->Command3 : w->frmINF()->Command1)->click();
    }
};
