// The main window on every screen and for every user: fixed readable colours under a dark
// theme, a screen smaller than the form, and what a screen reader hears.

#include "app/frmmdi.h"
#include "cartelladati.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "resources/risorse.h"
#include "slip/campi.h"
#include "slip/frminf.h"
#include "temascuro.h"

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <map>

namespace {

// How the widget looks where it stands: its parent's picture of its rectangle, so a transparent
// label shows over what is behind it.
QImage comeAppare(QWidget* w) {
    return w->parentWidget()->grab(w->geometry()).toImage();
}

// Dark text on a light background: most pixels light, a fair number near black.
bool scuroSuChiaro(const QImage& img, QString& perche) {
    QList<int> luci;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            luci << img.pixelColor(x, y).lightness();
    std::sort(luci.begin(), luci.end());
    const int sfondo = luci.at(luci.size() / 2);
    const auto scuri = std::count_if(luci.begin(), luci.end(), [](int l) { return l < 70; });
    perche = QStringLiteral("background lightness %1, %2 dark pixels").arg(sfondo).arg(scuri);
    return sfondo > 170 && scuri >= 10;
}
} // namespace

class TstSchermo : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaDati> m_dir;
    std::unique_ptr<DialoghiProva> m_dialoghi;
    std::unique_ptr<FrmMDI> m_mdi;
    FrmINF* f = nullptr;

    void avvia() {
        m_dialoghi = std::make_unique<DialoghiProva>();
        m_mdi = std::make_unique<FrmMDI>(*m_dialoghi);
        QVERIFY(m_mdi->avvia());
        QVERIFY(QTest::qWaitForWindowExposed(m_mdi.get()));
        f = frmINF(*m_mdi);
    }
    QScrollArea* scorrimento() const { return m_mdi->findChild<QScrollArea*>("scorrimentoINF"); }

private slots:
    void init() {
        m_dir = std::make_unique<CartellaDati>();
        QVERIFY(m_dir->valida());
    }
    void cleanup() {
        m_mdi.reset();
        m_dialoghi.reset();
        QApplication::setPalette(QPalette());
        m_dir.reset();
    }

    // Under a dark theme every text the form draws on its own fixed backgrounds stays dark on
    // light: the values on the slip, an open box, the status strip, captions and tips.
    void temaScuro() {
        QApplication::setPalette(tavolozzaScura());
        avvia();
        f->impostaCampo(Campo::cognome, QStringLiteral("MMMMMMMMMM"));
        f->apriCampo(Campo::intestato1);
        QTest::keyClicks(controllo<QLineEdit>(*f, "Text2"), QStringLiteral("MMMMMMMMMM"));
        controllo<QLineEdit>(*f, "Text2")->deselect();
        etcStato(*m_mdi)->setText(QStringLiteral("MMMMMMMMMMMMMMMMMMMM"));

        const std::map<QString, QWidget*> testi = {
            {"valore sul bollettino", controllo<QLabel>(*f, "Label11")},
            {"casella aperta", controllo<QLineEdit>(*f, "Text2")},
            {"barra di stato", etcStato(*m_mdi)},
            {"didascalia di un elenco", controllo<QLabel>(*f, "Label20")},
            {"Provincia", controllo<QLabel>(*f, "Label5")},
            {"titolo dei consigli", controllo<QLabel>(*f, "Label12")},
            {"testo dei consigli", f->findChild<QLabel*>("lblTesto1")},
        };
        for (const auto& [nome, w] : testi) {
            QVERIFY2(w, qPrintable(nome));
            QString perche;
            QVERIFY2(scuroSuChiaro(comeAppare(w), perche), qPrintable(nome + ": " + perche));
        }
    }

    // A button with the focus shows it, under a light and under a dark theme: a frame that
    // stands out from the button all round its edge.
    void fuocoSuiBottoni_data() {
        QTest::addColumn<bool>("scuro");
        QTest::newRow("tema chiaro") << false;
        QTest::newRow("tema scuro") << true;
    }
    void fuocoSuiBottoni() {
        QFETCH(bool, scuro);
        if (scuro)
            QApplication::setPalette(tavolozzaScura());
        avvia();
        for (QPushButton* b :
             {controllo<QPushButton>(*f, "Command3"), controllo<QPushButton>(*f, "Command1"),
              controllo<QPushButton>(*f, "Command2")}) {
            controllo<QListView>(*f, "lstElenco")->setFocus(Qt::OtherFocusReason);
            const QImage senza = b->grab().toImage();
            b->setFocus(Qt::OtherFocusReason); // as Enter in the last field gives it
            QVERIFY(b->hasFocus());
            const QImage con = b->grab().toImage();
            if (qEnvironmentVariableIsSet("TARVESSI_SCHERMATE"))
                con.save(qEnvironmentVariable("TARVESSI_SCHERMATE") +
                         QStringLiteral("/fuoco-%1-%2.png").arg(scuro).arg(b->objectName()));
            QCOMPARE(con.size(), senza.size());
            // All round the edge: at nearly every point of the four sides, one of the five
            // pixels going in from the edge differs clearly in lightness from the same pixel
            // without the focus.
            const auto diverso = [&](int x, int y) {
                return qAbs(con.pixelColor(x, y).lightness() - senza.pixelColor(x, y).lightness()) >
                       60;
            };
            int diversi = 0, tutti = 0;
            const int w = con.width(), h = con.height();
            const auto conta = [&](int x, int y, int dx, int dy) {
                ++tutti;
                for (int d = 0; d < 5; ++d)
                    if (diverso(x + d * dx, y + d * dy)) {
                        ++diversi;
                        return;
                    }
            };
            for (int x = 5; x < w - 5; ++x) {
                conta(x, 0, 0, 1);
                conta(x, h - 1, 0, -1);
            }
            for (int y = 5; y < h - 5; ++y) {
                conta(0, y, 1, 0);
                conta(w - 1, y, -1, 0);
            }
            QVERIFY2(diversi * 10 >= tutti * 9,
                     qPrintable(QStringLiteral("%1: %2 of %3 pixels changed")
                                    .arg(b->objectName())
                                    .arg(diversi)
                                    .arg(tutti)));
        }
    }

    // The slip picture and the logo the form shows are the shipped pictures, pixel for pixel.
    void immaginiSpedite() {
        avvia();
        const auto spedita = [](const char* nome, int lato, int altezza, QImage::Format formato,
                                int byte) {
            const QByteArray dati = QResource(QString::fromLatin1(nome)).uncompressedData();
            if (dati.size() != qsizetype(lato) * altezza * byte)
                return QImage();
            return QImage(reinterpret_cast<const uchar*>(dati.constData()), lato, altezza,
                          lato * byte, formato)
                .copy();
        };
        const QImage bollettino = spedita(":/bollettino_schermo.grigio", LARGHEZZA_BOLLETTINO,
                                          ALTEZZA_BOLLETTINO, QImage::Format_Grayscale8, 1);
        QVERIFY(!bollettino.isNull());
        QCOMPARE(controllo<QLabel>(*f, "Picture2")
                     ->pixmap()
                     .toImage()
                     .convertToFormat(QImage::Format_Grayscale8),
                 bollettino);
        const QImage logo =
            spedita(":/tarvessi.argb", LATO_ICONA, LATO_ICONA, QImage::Format_ARGB32, 4);
        QVERIFY(!logo.isNull());
        QCOMPARE(controllo<QLabel>(*f, "Picture1")
                     ->pixmap()
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32),
                 logo);
        // And so is what the screen shows: the strip below the slip's last field, down to where the
        // picture box ends.
        const QImage schermo = controllo<QLabel>(*f, "Picture2")
                                   ->grab(QRect(0, 320, LARGHEZZA_BOLLETTINO, 48))
                                   .toImage()
                                   .convertToFormat(QImage::Format_Grayscale8);
        QCOMPARE(schermo.size(), QSize(LARGHEZZA_BOLLETTINO, 48));
        for (int y = 0; y < schermo.height(); ++y)
            for (int x = 0; x < schermo.width(); ++x)
                QVERIFY2(qAbs(qGray(schermo.pixel(x, y)) - qGray(bollettino.pixel(x, 320 + y))) <=
                             1,
                         qPrintable(QStringLiteral("pixel %1, %2: %3 against %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(qGray(schermo.pixel(x, y)))
                                        .arg(qGray(bollettino.pixel(x, 320 + y)))));
    }

    // A screen smaller than the form (the test screen is 800 x 600): the window fits in it and
    // every control can be reached; a control that takes the focus scrolls into view.
    void schermoPiccolo() {
        avvia();
        const QRect libero = m_mdi->screen()->availableGeometry();
        QVERIFY2(libero.width() < f->minimumWidth() || libero.height() < f->minimumHeight(),
                 "the test screen is not smaller than the form");
        QVERIFY(libero.contains(m_mdi->frameGeometry()));
        QScrollArea* s = scorrimento();
        QVERIFY(s);
        QCOMPARE(s->widget(), f);
        // The form keeps at least its design size inside the scrolling, its twips unchanged.
        QCOMPARE(f->minimumSize(), QSize(daTwip(14880), daTwip(9810)));
        QVERIFY(f->width() >= f->minimumWidth() && f->height() >= f->minimumHeight());

        const QList<QWidget*> controlli =
            controlliDi(*f, {"Text6", "Picture1", "Picture2", "Command3", "Combo3", "Combo2",
                             "Command1", "Command2", "Command4", "Command5", "Command6",
                             "lstElenco", "lstElenco2", "lstElenco3"});
        for (QWidget* w : controlli) {
            w->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), w);
            const QRect dove(w->mapTo(s->viewport(), QPoint(0, 0)), w->size());
            QVERIFY2(s->viewport()->rect().contains(dove), qPrintable(w->objectName()));
        }
        // The last field of the slip, reached with Enter from the one before, comes into view.
        f->apriCampo(Campo::cap);
        QTest::keyClick(controllo<QLineEdit>(*f, "Text10"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), controllo<QLineEdit>(*f, "Text11"));
        const QRect dove(controllo<QLineEdit>(*f, "Text11")->mapTo(s->viewport(), QPoint(0, 0)),
                         controllo<QLineEdit>(*f, "Text11")->size());
        QVERIFY(s->viewport()->rect().contains(dove));
        // And the tips panel, which takes no focus, is within the scrolling's reach.
        QVERIFY(s->horizontalScrollBar()->maximum() + s->viewport()->width() >=
                controllo<QFrame>(*f, "Frame3")->geometry().right());
        QVERIFY(s->verticalScrollBar()->maximum() + s->viewport()->height() >=
                controllo<QFrame>(*f, "Frame3")->geometry().bottom());
    }

    // A screen larger than the form: the window keeps its design size and nothing scrolls.
    void schermoGrande() {
        avvia();
        m_mdi->showNormal();
        m_mdi->resize(1200, 900);
        QTRY_COMPARE(m_mdi->size(), QSize(1200, 900));
        QScrollArea* s = scorrimento();
        QTRY_VERIFY(!s->verticalScrollBar()->isVisible() && !s->horizontalScrollBar()->isVisible());
        QCOMPARE(f->size(), s->viewport()->size()); // the lavender fills the window
    }

    // What a screen reader says for each control: names and descriptions from the accessibility
    // interfaces, walked from the form down as an assistive technology walks them.
    void nomiAccessibili() {
        avvia();
        std::map<QObject*, std::pair<QString, QString>> sentiti;
        std::function<void(QAccessibleInterface*)> visita = [&](QAccessibleInterface* i) {
            if (!i)
                return;
            sentiti[i->object()] = {i->text(QAccessible::Name), i->text(QAccessible::Description)};
            for (int n = 0; n < i->childCount(); ++n)
                visita(i->child(n));
        };
        visita(QAccessible::queryAccessibleInterface(f));
        const auto nome = [&](QObject* o) { return sentiti.count(o) ? sentiti[o].first : "<?>"; };
        const auto descrizione = [&](QObject* o) {
            return sentiti.count(o) ? sentiti[o].second : "<?>";
        };

        const std::map<Campo, QString> didascalie = {
            {Campo::conto, "Sul C/C n."},
            {Campo::importo, "Di Euro"},
            {Campo::importoLettere, "Importo in lettere"},
            {Campo::intestato1, "Intestato a"},
            {Campo::intestato2, "Intestato a, seconda riga"},
            {Campo::causale1, "Causale"},
            {Campo::causale2, "Causale, seconda riga"},
            {Campo::cognome, "Cognome"},
            {Campo::nome, "Nome"},
            {Campo::indirizzo, "Via - piazza"},
            {Campo::cap, "CAP"},
            {Campo::localita, "Località"},
        };
        for (const auto& [c, didascalia] : didascalie) {
            const QString suggerimento = QString::fromUtf16(datiCampo(c).suggerimento);
            QCOMPARE(nome(f->etichetta(c)), didascalia);
            if (QLineEdit* box = f->casella(c)) {
                QCOMPARE(nome(box), didascalia);
                QCOMPARE(descrizione(box), suggerimento);
            }
        }
        QCOMPARE(nome(controllo<QComboBox>(*f, "Combo2")), QStringLiteral("Provincia"));
        QCOMPARE(nome(controllo<QComboBox>(*f, "Combo3")), QStringLiteral("Comune"));
        QCOMPARE(nome(controllo<QListView>(*f, "lstElenco")),
                 QStringLiteral("Elenco di chi esegue"));
        QCOMPARE(nome(controllo<QListView>(*f, "lstElenco2")), QStringLiteral("Elenco intestati"));
        QCOMPARE(nome(controllo<QListView>(*f, "lstElenco3")), QStringLiteral("Elenco causali"));
        QCOMPARE(nome(controllo<QPushButton>(*f, "Command3")),
                 QStringLiteral("Stampa bollettino ad una ricevuta"));

        // Every control the keyboard reaches has a name of its own.
        const QList<QWidget*> ordine = controlliDi(*f, ORDINE_TAB);
        QSet<QString> nomi;
        for (QWidget* w : ordine) {
            QVERIFY2(!nome(w).isEmpty() && nome(w) != "<?>", qPrintable(w->objectName()));
            nomi << nome(w);
        }
        QCOMPARE(nomi.size(), ordine.size());
    }
};

QTEST_MAIN(TstSchermo)
#include "tst_schermo.moc"
