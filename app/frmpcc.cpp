/*
 * Builds the small about box in its constructor: labels placed in twips on a form of 6435 by 3750,
 * and one button. A local helper creates the labels alike, then single ones get their own colours,
 * wrapping or shortened text. No text is worked out again after construction. The OK button closes
 * the window and closing destroys it, so a pointer kept elsewhere must be able to notice that.
 */
#include "app/frmpcc.h"

#include "slip/campi.h"
#include "storage/percorsi.h"
#include "ui/stile.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

FrmPcc::FrmPcc(QWidget* proprietario) : QDialog(proprietario, Qt::Window) {
    setObjectName(QStringLiteral("frmpcc"));
    setWindowTitle(QStringLiteral("Informazioni"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(stile::carattere());
    move(daTwip(1140), daTwip(1740));
    resize(daTwip(6435), daTwip(3750));

    // Every label is a child of the box, which frees it, and is plain text, so a character such as
    // < in a folder name shows as it is.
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
    // Without this the label would not paint the yellow Window colour set in its palette.
    Label1->setAutoFillBackground(true);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setFont(stile::carattere(13.5, true));

    Label3 = etichetta("Label3",
                       QStringLiteral("Software libero, licenza GPL-3.0-or-later (GNU GPL "
                                      "versione 3 o successiva).\nÈ distribuito SENZA ALCUNA "
                                      "GARANZIA."),
                       rettangoloTwip(240, 960, 5955, 600));
    Label3->setWordWrap(true);
    // A long path loses its middle, not its end: the folder's own name stays in sight.
    const QString cartella = QDir::toNativeSeparators(percorsoDati());
    // Created empty because shortening the text needs the label's own font and width, known once
    // it exists and has its geometry.
    Label4 = etichetta("Label4", QString(), rettangoloTwip(240, 1560, 5955, 255));
    Label4->setText(Label4->fontMetrics().elidedText(QStringLiteral("Dati: ") + cartella,
                                                     Qt::ElideMiddle, Label4->width()));
    Label4->setToolTip(cartella);
    Label4->setAccessibleName(QStringLiteral("Cartella dei dati"));
    Label4->setAccessibleDescription(cartella);
    Label5 = etichetta("Label5", QStringLiteral("Contiene dati ISTAT (licenza CC BY 3.0 IT)."),
                       rettangoloTwip(240, 1860, 5955, 255));

    Label2 =
        etichetta("Label2", QStringLiteral("Bollettini di conto corrente postale, in C++ e Qt"),
                  rettangoloTwip(240, 2160, 5415, 375));
    Label39 =
        etichetta("Label39", QStringLiteral("Versione %1").arg(QStringLiteral(TARVESSI_VERSIONE)),
                  rettangoloTwip(2040, 2640, 2415, 255));

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(rettangoloTwip(2520, 3000, 1215, 375));
    // Enter presses OK, so the box can be closed without the mouse.
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}
