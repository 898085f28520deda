#pragma once

#include "print/comandistampa.h"
#include "ui/dialoghi.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Dialogs answered from a script. Every message is recorded in order; questions, file dialogs
// and the printer set-up (dialogoStampante) take their answers from the queues (an unexpected
// one answers No / cancel and is recorded, so the test sees it).
class DialoghiProva : public Dialoghi {
public:
    struct Messaggio {
        QString tipo; // "avviso", "domanda", "erroreAvvio"
        QString titolo;
        QString testo;
        bool operator==(const Messaggio&) const = default;
    };

    QList<Messaggio> messaggi;
    QList<bool> risposte;          // for domanda and erroreAvvio, in order
    QStringList fileDaAprire;      // for nomeFileApri; empty text = cancel
    QStringList fileDaSalvare;     // for nomeFileSalva
    QStringList cartelleScelte;    // for nomeCartella
    QStringList nomiProposti;      // what each save dialog opened on
    QStringList estensioni;        // the default extension of each save dialog, in order
    QList<bool> risposteStampante; // for impostaStampante
    QStringList pdfProposti;       // the PDF file each printer set-up proposed, in order
    std::function<void(QPrinter&)> allImpostaStampante; // the user's changes, OK or not
    std::function<void(const Messaggio&)> mentreAperto; // runs while a box is "on screen"
    QList<Predefinita> predefinite; // the default button of each question, in order
    QStringList cartelle;           // the folder each file dialog opened in, in order
    QStringList titoliFile;         // the title of each file or folder dialog, in order
    int beep_ = 0;
    int richiesteStampante = 0;
    QPrinter* stampante = nullptr; // the printer the last set-up was shown on
    int richiesteFile = 0;

    void avviso(const QString& testo, const QString& titolo) override {
        registra({QStringLiteral("avviso"), titolo, testo});
    }
    bool domanda(const QString& testo, const QString& titolo, Predefinita predefinita) override {
        predefinite << predefinita;
        registra({QStringLiteral("domanda"), titolo, testo});
        return risposte.isEmpty() ? false : risposte.takeFirst();
    }
    bool erroreAvvio(const QString& testo) override {
        registra({QStringLiteral("erroreAvvio"), QStringLiteral("ATTENZIONE"), testo});
        return risposte.isEmpty() ? false : risposte.takeFirst();
    }
    QString nomeFileApri(const QString& titolo, const QString&, const QString& cartella) override {
        titoliFile << titolo;
        cartelle << cartella;
        ++richiesteFile;
        return fileDaAprire.isEmpty() ? QString() : fileDaAprire.takeFirst();
    }
    QString nomeFileSalva(const QString& titolo, const QString&, const QString& dove,
                          const QString& estensione) override {
        titoliFile << titolo;
        cartelle << dove;
        estensioni << estensione;
        ++richiesteFile;
        nomiProposti << dove;
        return fileDaSalvare.isEmpty() ? QString() : fileDaSalvare.takeFirst();
    }
    QString nomeCartella(const QString& titolo, const QString& dove) override {
        titoliFile << titolo;
        cartelle << dove;
        ++richiesteFile;
        return cartelleScelte.isEmpty() ? QString() : cartelleScelte.takeFirst();
    }
    // The printer set-up, answered from risposteStampante.
    DialogoStampante dialogoStampante() {
        return [this](QPrinter& p, const QString& pdfProposto) {
            return impostaStampante(p, pdfProposto);
        };
    }
    bool impostaStampante(QPrinter& stampante, const QString& pdfProposto) {
        this->stampante = &stampante;
        ++richiesteStampante;
        pdfProposti << pdfProposto;
        const bool ok = risposteStampante.isEmpty() ? false : risposteStampante.takeFirst();
        // What the user changes in the dialog reaches the printer before OK or Cancel.
        if (allImpostaStampante)
            allImpostaStampante(stampante);
        return ok;
    }
    void beep() override { ++beep_; }

    // The print commands of the printing code linked into the test, on this script's printer
    // set-up: what a test's main window uses instead of the printing module.
    CreaComandiStampa comandiStampa() {
        return [this](FrmINF& inf, Dialoghi& dialoghi, QWidget* finestra) {
            return creaComandiStampa(inf, dialoghi, dialogoStampante(), finestra);
        };
    }

    QStringList testi() const {
        QStringList t;
        for (const auto& m : messaggi)
            t << m.testo;
        return t;
    }

private:
    void registra(const Messaggio& m) {
        messaggi << m;
        if (mentreAperto)
            mentreAperto(m);
    }
};
