#pragma once

#include "print/stampa.h"

#include <QDialog>
#include <QPageLayout>
#include <functional>
#include <memory>
#include <vector>

class Dialoghi;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

// "Anteprima di stampa": the page as it would print, drawn by the same layout through the same
// page as a print, on the paper of the program's printer. It shows the slip as it was when the
// window opened; the window is modal, so the slip cannot change under it. "Stampa" prints that
// same slip on the program's printer, "Imposta stampante…" sets the printer up and redraws.
class FinestraAnteprima : public QDialog {
    Q_OBJECT
public:
    FinestraAnteprima(QPrinter& stampante, const Impaginazione& imp, const Versamento& v,
                      QWidget* genitore = nullptr);
    // A batch: one page per slip, as stampaPerVersamenti prints them.
    FinestraAnteprima(QPrinter& stampante, const Impaginazione& imp, std::vector<Versamento> pagine,
                      QWidget* genitore = nullptr);
    ~FinestraAnteprima() override;

    // Draws the page again; the outcome of the drawing.
    EsitoStampa aggiorna();
    EsitoStampa esito() const { return m_esito; }
    int pagine() const;
    QPageLayout paginaMostrata() const; // the paper of the page shown

    QPrintPreviewWidget* anteprima = nullptr;
    QPushButton* bottoneStampa = nullptr;
    QPushButton* bottoneImposta = nullptr;
    QPushButton* bottoneIngrandisci = nullptr;
    QPushButton* bottoneRiduci = nullptr;
    QPushButton* bottonePagina = nullptr;
    QPushButton* bottoneChiudi = nullptr;

signals:
    void stampaRichiesta();
    void impostaRichiesta();

private:
    QPrinter& m_stampante;
    const Impaginazione& m_imp;
    std::vector<Versamento> m_pagine;
    std::unique_ptr<QPrinter> m_pagina; // the preview's own printer
    EsitoStampa m_esito;
};

// What the preview and the PDF command need from the program.
struct AmbienteStampa {
    QPrinter& stampante;
    Dialoghi& dialoghi;
    QWidget* genitore = nullptr;
    std::function<bool()> imposta; // the printer set-up; true when confirmed
    std::function<void()> stampa;  // the print of the slip form's button
};

// File > "Anteprima di stampa": the account check first (its message, and no window, when it
// fails), then the preview of `v`, opened modal without waiting; nullptr when nothing opened.
// A page that cannot be drawn (a missing slip picture) is said in the "ATTENZIONE" box instead.
FinestraAnteprima* mostraAnteprima(const AmbienteStampa& a, const Impaginazione& imp,
                                   const Versamento& v);
// The same for a batch: every page's account is checked first.
FinestraAnteprima* mostraAnteprima(const AmbienteStampa& a, const Impaginazione& imp,
                                   const std::vector<Versamento>& pagine);

// File > "Salva bollettino in PDF…": the account check, then the save dialog (opening on
// `proposto`), then the page into that file. Nothing is written when the check fails, the
// dialog is cancelled or the page fails; a failure is said in the "ATTENZIONE" box.
void salvaPdf(const AmbienteStampa& a, const Impaginazione& imp, const Versamento& v,
              const QString& proposto);

// The PDF name a slip file suggests: its folder and name with the extension ".pdf".
QString nomePdfProposto(const QString& fileBollettino);
