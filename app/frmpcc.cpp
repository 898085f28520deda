#include "app/frmpcc.h"

#include "slip/campi.h"
#include "ui/stile.h"

#include <QLabel>
#include <QPushButton>

FrmPcc::FrmPcc(QWidget* proprietario) : QDialog(proprietario, Qt::Window) {
    setObjectName(QStringLiteral("frmpcc"));
    setWindowTitle(QStringLiteral("Informazioni"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(stile::carattere());
    move(daTwip(1140), daTwip(1740));
    resize(daTwip(6435), daTwip(3750));

    auto etichetta = [this](const char* nome, const QString& testo, const QRect& posizione) {
        auto* l = new QLabel(testo, this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(posizione);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    Label1 = etichetta("Label1", QStringLiteral("TARVESSI"), rettangoloTwip(240, 120, 5775, 735));
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 0));
    pal.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(pal);
    Label1->setAutoFillBackground(true);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setFont(stile::carattere(13.5, true));

    Label2 =
        etichetta("Label2", QStringLiteral("Bollettini di conto corrente postale, in C++ e Qt"),
                  rettangoloTwip(240, 2160, 5415, 375));
    Label39 =
        etichetta("Label39", QStringLiteral("Versione %1").arg(QStringLiteral(TARVESSI_VERSIONE)),
                  rettangoloTwip(2040, 2640, 2415, 255));

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(rettangoloTwip(2520, 3000, 1215, 375));
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}
