#include "slipfiles/filebollettino_ui.h"

#include "app/collegamenti.h"
#include "app/frmmdi.h"
#include "slip/frminf.h"
#include "slipfiles/filebollettino.h"
#include "storage/codifica.h"
#include "ui/dialoghi.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

FileBollettino::FileBollettino(FrmMDI& mdi, FrmINF& inf) : QObject(&mdi), m_mdi(mdi), m_inf(inf) {
    setObjectName(QStringLiteral("fileBollettino"));
}

void FileBollettino::nuovo() {
    // Only the labels: an open edit box keeps its text and gives it back to its field when it
    // loses the focus, and the amount in words becomes empty, not the words of an empty amount.
    for (int i = 0; i < NUM_CAMPI; ++i)
        m_inf.impostaCampo(static_cast<Campo>(i), QString());
}

bool FileBollettino::scegliFile(bool salvare) {
    Dialoghi& d = m_mdi.dialoghi();
    const QString nome =
        salvare ? d.nomeFileSalva(FILTRO_BOLLETTINO) : d.nomeFileApri(FILTRO_BOLLETTINO);
    if (nome.isEmpty())
        return false;
    fileCorrente = nome;
    titoloFile = QFileInfo(nome).fileName();
    return true;
}

void FileBollettino::leggi(bool ancheText6) {
    if (!scegliFile(false))
        return;
    QString primo;
    // Each value goes into its field as soon as it is read, so a file that ends early leaves
    // the fields it did not reach as they were.
    const Esito esito = leggiBollettino(fileCorrente, [&](Campo c, const QString& valore) {
        if (c == Campo::conto)
            primo = valore;
        m_inf.impostaCampo(c, senzaSpazi(valore));
    });
    if (esito && ancheText6)
        m_inf.Text6->setText(primo);
}

void FileBollettino::carica() {
    leggi(true);
}

void FileBollettino::importa() {
    leggi(false);
}

void FileBollettino::salvaConNome() {
    if (!scegliFile(true))
        return;
    salvaBollettino(fileCorrente, m_inf.versamento());
}

void collegaFileBollettino(FrmMDI& mdi, FrmINF& inf) {
    auto* comandi = new FileBollettino(mdi, inf);
    QObject::connect(mdi.mnufnuovo, &QAction::triggered, comandi, &FileBollettino::nuovo);
    QObject::connect(mdi.mnufcarica, &QAction::triggered, comandi, &FileBollettino::carica);
    QObject::connect(mdi.mnufsalvanome, &QAction::triggered, comandi,
                     &FileBollettino::salvaConNome);
    QObject::connect(inf.Command2, &QPushButton::clicked, comandi, &FileBollettino::importa);
}
