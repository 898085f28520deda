// The window on a screen with a device pixel ratio of 2 (QT_SCALE_FACTOR=2): the slip picture
// and the icon are drawn from pictures with twice the pixels, not enlarged.

#include "app/frmmdi.h"
#include "cartelladati.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "resources/risorse.h"
#include "slip/frminf.h"

#include <QDir>
#include <QLabel>
#include <QResource>
#include <QtTest>

class TstAltaDefinizione : public QObject {
    Q_OBJECT

private slots:
    void nitido() {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        CartellaDati dir;
        QVERIFY(dir.valida());
        DialoghiProva dialoghi;
        {
            FrmMDI mdi(dialoghi);
            QVERIFY(mdi.avvia());
            QVERIFY(QTest::qWaitForWindowExposed(&mdi));
            FrmINF* f = frmINF(mdi);

            // The slip keeps its size on the form, with twice the pixels in it.
            const QPixmap bollettino = controllo<QLabel>(*f, "Picture2")->pixmap();
            QCOMPARE(bollettino.devicePixelRatio(), 2.0);
            QCOMPARE(bollettino.deviceIndependentSize(), QSizeF(525, 399));

            // What the screen shows is the double picture pixel for pixel: the strip below the
            // last field, down to where the picture box ends.
            const QImage schermo = controllo<QLabel>(*f, "Picture2")
                                       ->grab(QRect(0, 320, 525, 48))
                                       .toImage()
                                       .convertToFormat(QImage::Format_Grayscale8);
            QCOMPARE(schermo.size(), QSize(1050, 96));
            const QByteArray grezza =
                QResource(QStringLiteral(":/bollettino_schermo@2x.grigio")).uncompressedData();
            QCOMPARE(grezza.size(), qsizetype(1050) * 798);
            QImage originale(reinterpret_cast<const uchar*>(grezza.constData()), 1050, 798, 1050,
                             QImage::Format_Grayscale8);
            originale.setDevicePixelRatio(2.0);
            QCOMPARE(immagineBollettino(2).toImage().convertToFormat(QImage::Format_Grayscale8),
                     originale);
            const QImage doppia = originale.copy(0, 640, 1050, 96);
            const QImage ingrandita =
                immagineBollettino(1).toImage().scaled(1050, 798).copy(0, 640, 1050, 96);
            QVERIFY(doppia != ingrandita); // the strip holds text: enlarging would blur it
            for (int y = 0; y < 96; ++y)
                for (int x = 0; x < 1050; ++x)
                    QVERIFY2(qAbs(qGray(schermo.pixel(x, y)) - qGray(doppia.pixel(x, y))) <= 1,
                             qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));

            // The logo on the form and the window's icon too.
            QCOMPARE(controllo<QLabel>(*f, "Picture1")->pixmap().devicePixelRatio(), 2.0);
            QCOMPARE(controllo<QLabel>(*f, "Picture1")->pixmap().size(), QSize(64, 64));
            const QImage icona = mdi.windowIcon().pixmap(QSize(32, 32), 2.0).toImage();
            QCOMPARE(icona.size(), QSize(64, 64));
            QCOMPARE(icona.convertToFormat(QImage::Format_ARGB32),
                     immagineIcona(2).toImage().convertToFormat(QImage::Format_ARGB32));
        }
    }
};

int main(int argc, char* argv[]) {
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TstAltaDefinizione prova;
    return QTest::qExec(&prova, argc, argv);
}

#include "tst_altadefinizione.moc"
