#include "slip/frminf.h"

#include "app/collegamenti.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// First cut: every control exists with its name; places, sizes and the editing model follow.
FrmINF::FrmINF(QLabel* etcStato, QWidget* parent) : QWidget(parent), m_etcStato(etcStato) {
    setObjectName(QStringLiteral("frmINF"));
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Picture1 = new QLabel(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture2 = new QLabel(Frame1);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));

    auto etichetta = [this](const char* nome) {
        auto* l = new QLabel(Picture2);
        l->setObjectName(QString::fromLatin1(nome));
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    Label7 = etichetta("Label7");
    Label15 = etichetta("Label15");
    Label1 = etichetta("Label1");
    Label3 = etichetta("Label3");
    Label4 = etichetta("Label4");
    Label9 = etichetta("Label9");
    Label10 = etichetta("Label10");
    Label11 = etichetta("Label11");
    Label16 = etichetta("Label16");
    Label17 = etichetta("Label17");
    Label18 = etichetta("Label18");
    Label19 = etichetta("Label19");

    auto casella = [this](const char* nome) {
        auto* t = new QLineEdit(Picture2);
        t->setObjectName(QString::fromLatin1(nome));
        t->hide();
        return t;
    };
    Text6 = casella("Text6");
    Text6->show();
    Text1 = casella("Text1");
    Text2 = casella("Text2");
    Text3 = casella("Text3");
    Text4 = casella("Text4");
    Text5 = casella("Text5");
    Text7 = casella("Text7");
    Text8 = casella("Text8");
    Text9 = casella("Text9");
    Text10 = casella("Text10");
    Text11 = casella("Text11");

    auto bottone = [this](const char* nome, const QString& testo) {
        auto* b = new QPushButton(testo, Frame1);
        b->setObjectName(QString::fromLatin1(nome));
        return b;
    };
    Command2 = bottone("Command2", QStringLiteral("Carica dati creati da altri programmi"));
    Command4 = bottone("Command4", QStringLiteral("Salva soggetto che esegue"));
    Command5 = bottone("Command5", QStringLiteral("Salva intestatario"));
    Command6 = bottone("Command6", QStringLiteral("Salva causale"));
    Command3 = bottone("Command3", QStringLiteral("Stampa bollettino ad una ricevuta"));
    Command1 = bottone("Command1", QStringLiteral("Stampa bollettino a due ricevute"));

    auto lista = [this](const char* nome, bool ordinata) {
        auto* l = new QListWidget(Frame1);
        l->setObjectName(QString::fromLatin1(nome));
        l->setSortingEnabled(ordinata);
        return l;
    };
    lstElenco = lista("lstElenco", true);
    lstElenco2 = lista("lstElenco2", false);
    lstElenco3 = lista("lstElenco3", false);

    Frame2 = new QGroupBox(QStringLiteral("Calcolo CAP"), Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Combo2 = new QComboBox(Frame2);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo3 = new QComboBox(Frame2);
    Combo3->setObjectName(QStringLiteral("Combo3"));
}

void FrmINF::carica(const std::function<void()>& chiudiAttesa) {
    caricaProvince(*this);
    chiudiAttesa();
    caricaElenchi(*this);
}

QLabel* FrmINF::etichetta(Campo c) const {
    QLabel* const etichette[] = {Label7,  Label15, Label1,  Label3,  Label4,  Label9,
                                 Label10, Label11, Label16, Label17, Label18, Label19};
    return etichette[static_cast<int>(c)];
}

QLineEdit* FrmINF::casella(Campo c) const {
    QLineEdit* const caselle[] = {Text6, Text1, nullptr, Text2, Text3,  Text4,
                                  Text5, Text7, Text8,   Text9, Text10, Text11};
    return caselle[static_cast<int>(c)];
}

QString FrmINF::campo(Campo c) const {
    return etichetta(c)->text();
}

void FrmINF::impostaCampo(Campo c, const QString& valore) {
    etichetta(c)->setText(valore);
}

Versamento FrmINF::versamento() const {
    Versamento v;
    for (int i = 0; i < NUM_CAMPI; ++i)
        v.valori[i] = campo(static_cast<Campo>(i));
    return v;
}

void FrmINF::impostaStato(const QString& testo) {
    if (m_etcStato)
        m_etcStato->setText(testo);
}
