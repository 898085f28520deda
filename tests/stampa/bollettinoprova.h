#pragma once

// A filled slip and the program's windows around it, for the print tests.

#include "app/frmmdi.h"
#include "compilato.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "slip/frminf.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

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
        w = std::make_unique<FrmMDI>(d, d.comandiStampa());
        w->avvia();
        const Versamento v = compilato();
        for (int i = 0; i < NUM_CAMPI; ++i)
            frmINF(*w)->impostaCampo(static_cast<Campo>(i), v.valori[i]);
        pdf = dati.filePath(QStringLiteral("stampa.pdf"));
    }
    // Print to a PDF file instead of a queue, as the print dialog's "print to file" does.
    static void suFile(QPrinter& p, const QString& file) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(file);
    }
    // The user chooses printing to `file` in File > "Imposta stampante": the prints that follow
    // write it, whether CUPS runs or not. The set-up is not counted among the test's dialogs.
    void scegliFile(const QString& file) {
        const auto altre = d.allImpostaStampante;
        const int richieste = d.richiesteStampante;
        d.risposteStampante.prepend(true);
        d.allImpostaStampante = [file](QPrinter& p) { suFile(p, file); };
        azioneMenu(*w, "mnumimpstamp")->trigger();
        QCOMPARE(d.richiesteStampante, richieste + 1);
        QCOMPARE(d.stampante->outputFileName(), file); // confirmed: not put back
        d.allImpostaStampante = altre;
        d.richiesteStampante = 0;
        d.pdfProposti.clear();
    }
    void stampa(int ricevute, bool menu) {
        if (menu)
            (ricevute == 1 ? azioneMenu(*w, "mnumstampa1") : azioneMenu(*w, "mnumstampa2"))
                ->trigger();
        else
            (ricevute == 1 ? controllo<QPushButton>(*frmINF(*w), "Command3")
                           : controllo<QPushButton>(*frmINF(*w), "Command1"))
                ->click();
    }
};
