// Pre-printed forms, printer calibration, a slip for every payer of the list, and each text
// kept inside its own part of the slip.

#include "archives/archivi_ui.h"
#include "finestraprova.h"
#include "print/calibrazione_ui.h"
#include "print/impostazionistampa.h"
#include "print/soggetti.h"
#include "print/stampa.h"
#include "print/stampanteqt.h"
#include "recordarchivi.h"
#include "stampa/bollettinoprova.h"
#include "stampa/verificapdf.h"
#include "stampanteregistra.h"
#include "storage/contatori.h"
#include "storage/percorsi.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <cups/cups.h>

namespace {
const Impaginazione& impaginazione(int ricevute) {
    return ricevute == 1 ? impaginazioneUnaRicevuta() : impaginazioneDueRicevute();
}

void scriviFigura(const QString& nome) {
    QImage figura(60, 40, QImage::Format_Grayscale8);
    figura.fill(200);
    QVERIFY(figura.save(percorsoFile(nome), "JPG"));
}

// The numbers of a recorded call ("Line 0 54 297 54" gives 0, 54, 297, 54).
QList<double> numeri(const QString& chiamata) {
    QList<double> n;
    const QStringList parti = chiamata.split(u' ');
    for (qsizetype i = 1; i < parti.size(); ++i) {
        bool ok = false;
        const double v = parti[i].toDouble(&ok);
        if (ok)
            n << v;
    }
    return n;
}

// The call moved by (dx, dy) as the calibration must move it: positions change, nothing else.
// PaintPicture's numbers are the picture's size first ("60x40"), then x, y, width, height.
QString sposta(const QString& chiamata, double dx, double dy) {
    const QString nome = chiamata.section(u' ', 0, 0);
    auto testo = [](double v) { return QString::number(v, 'g', 10); };
    QList<double> n = numeri(chiamata);
    if (nome == QLatin1String("CurrentX"))
        return nome + u' ' + testo(n[0] + dx);
    if (nome == QLatin1String("CurrentY"))
        return nome + u' ' + testo(n[0] + dy);
    if (nome == QLatin1String("ClipRect"))
        return QStringLiteral("ClipRect %1 %2 %3 %4")
            .arg(testo(n[0] + dx), testo(n[1] + dy), testo(n[2]), testo(n[3]));
    if (nome == QLatin1String("Line"))
        return QStringLiteral("Line %1 %2 %3 %4")
            .arg(testo(n[0] + dx), testo(n[1] + dy), testo(n[2] + dx), testo(n[3] + dy));
    if (nome == QLatin1String("PaintPicture"))
        return QStringLiteral("PaintPicture %1 %2 %3 %4 %5")
            .arg(chiamata.section(u' ', 1, 1), testo(n[0] + dx), testo(n[1] + dy), testo(n[2]),
                 testo(n[3]));
    return chiamata;
}

// Two recorded calls are the same when their names and texts agree and their numbers differ by
// less than rounding.
bool stessaChiamata(const QString& a, const QString& b) {
    if (a.section(u' ', 0, 0) != b.section(u' ', 0, 0))
        return false;
    if (a.startsWith(QLatin1String("PrintText")) || a.startsWith(QLatin1String("Load")) ||
        a.startsWith(QLatin1String("Font")))
        return a == b;
    const QList<double> na = numeri(a), nb = numeri(b);
    if (na.size() != nb.size())
        return false;
    for (qsizetype i = 0; i < na.size(); ++i)
        if (std::abs(na[i] - nb[i]) > 1e-9)
            return false;
    return true;
}

// The page of a PDF as a grey picture, and whether anything dark stands in a rectangle of it.
struct Raster {
    QImage img;
    double pxPerMm = 0;
    bool inchiostro(const QRectF& mm) const {
        const QRect r(qFloor(mm.left() * pxPerMm), qFloor(mm.top() * pxPerMm),
                      qCeil(mm.width() * pxPerMm), qCeil(mm.height() * pxPerMm));
        for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
                if (qGray(img.pixel(x, y)) < 160)
                    return true;
        return false;
    }
};

Raster rasterizza(const QString& pdf, int pagina = 1, int dpi = 100) {
    const QString base = pdf + QStringLiteral("-pagina");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
             QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
             QString::number(pagina), QStringLiteral("-singlefile"), pdf, base});
    p.waitForFinished(60000);
    return {QImage(base + QStringLiteral(".pgm")), dpi / 25.4};
}

int pagineDi(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    static const QRegularExpression re(QStringLiteral(R"(Pages:\s+(\d+))"));
    return re.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).toInt();
}

int immaginiDi(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished(60000);
    // Two heading lines, then one line per image drawn on a page.
    return static_cast<int>(QString::fromUtf8(p.readAllStandardOutput())
                                .split(u'\n', Qt::SkipEmptyParts)
                                .size()) -
           2;
}

// The slip with a payer's fields in place of its own, as a page of a batch must carry it.
Versamento conSoggetto(Versamento v, const Soggetto& s) {
    v[Campo::cognome] = s.cognome;
    v[Campo::nome] = s.nome;
    v[Campo::indirizzo] = s.indirizzo;
    v[Campo::cap] = s.cap;
    v[Campo::localita] = s.localita;
    return v;
}

// Payers of the batch tests, in record order; two have names that take two lines on the slip.
const std::vector<Soggetto> SOGGETTI = {
    {"ZANETTI", "LUCA", "VIA ROMA 1", "38122", "TRENTO"},
    {"DELLA ROVERE BONCOMPAGNI", "MARIA VITTORIA", "PIAZZA NAVONA 3", "00186", "ROMA"},
    {"BIANCHI", "", "CORSO ITALIA 22", "20122", "MILANO"},
    {"de Luca", "Anna", "VIA TOLEDO 5", "80134", "NAPOLI"},
    {"CARDINALI", "MARIA ELISABETTA", "VIA GARIBALDI 12/B", "10010", "SAMONE"},
};

void scriviSoggetti(const QString& cartella, const std::vector<Soggetto>& soggetti) {
    QByteArray archivio;
    for (const Soggetto& s : soggetti)
        archivio += recordarchivi::esec(s.cognome, s.nome, s.indirizzo, s.cap, s.localita);
    QFile f(cartella + QStringLiteral("/archesecutori"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(archivio);
    nEsecutori = static_cast<qint16>(soggetti.size());
}
} // namespace

class TstModulo : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void initTestCase() {
        // The tests' settings file, never the user's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    }

    void init() {
        QFile::remove(m_config.filePath(QStringLiteral("tarvessi/tarvessi.conf")));
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        impostaPercorsoDati(m_dir->path());
        scriviFigura(NOME_BOLLETTINO1);
        scriviFigura(NOME_BOLLETTINO3);
    }

    // Each text is drawn inside the frame of its own part, the frames lie on the page apart from
    // each other, and the dotted lines across the whole page are drawn without a clip.
    void ritaglioParti_data() {
        QTest::addColumn<int>("ricevute");
        QTest::newRow("una ricevuta") << 1;
        QTest::newRow("due ricevute") << 2;
    }
    void ritaglioParti() {
        QFETCH(int, ricevute);
        const Impaginazione& imp = impaginazione(ricevute);
        const QRectF pagina(0, 0, imp.larghezza, imp.altezza);
        QCOMPARE(imp.parti.size(), size_t(ricevute + 1));
        for (size_t i = 0; i < imp.parti.size(); ++i) {
            QVERIFY(pagina.contains(imp.parti[i].second));
            for (size_t j = i + 1; j < imp.parti.size(); ++j) {
                const QRectF comune = imp.parti[i].second.intersected(imp.parti[j].second);
                QVERIFY(comune.width() <= 0 || comune.height() <= 0);
            }
        }
        StampanteRegistra r;
        QCOMPARE(stampaBollettino(r, imp, compilato()).tipo, EsitoStampa::stampato);
        int disegnati = 0;
        for (const auto& t : r.testi) {
            if (t.testo.isEmpty())
                continue;
            ++disegnati;
            // The part whose frame holds the text's starting point is the clip it is drawn in.
            QVERIFY2(!t.ritaglio.isNull(), qPrintable(t.testo));
            QVERIFY2(t.ritaglio.contains(QPointF(t.x, t.y)), qPrintable(t.testo));
            bool parte = false;
            for (const auto& p : imp.parti)
                parte = parte || p.second == t.ritaglio;
            QVERIFY(parte);
        }
        QVERIFY(disegnati > 30);
        const qsizetype linee = r.chiamate.indexOf(QRegularExpression(QStringLiteral("^Line")));
        if (linee >= 0)
            QVERIFY(r.chiamate.lastIndexOf(QStringLiteral("NoClip"), linee) >
                    r.chiamate.lastIndexOf(QRegularExpression(QStringLiteral("^ClipRect")), linee));
    }

    // On the real page a reason line far too long for its line stops at the edge of its part:
    // nothing of it in the gap before the next part or past the slip's right edge, while the
    // line does reach its own edge.
    void ritaglioSullaPagina_data() {
        QTest::addColumn<int>("ricevute");
        QTest::addColumn<QRectF>("pieno");  // where the long line must show
        QTest::addColumn<QRectF>("vuoto1"); // where nothing may show
        QTest::addColumn<QRectF>("vuoto2");
        // Reasons at y 95 (10 pt, receipt) and 91 (8 pt, slip) on one receipt; the receipt's
        // frame ends at 134, the slip's begins at 136 and ends at 295 on a 297 mm page.
        QTest::newRow("una ricevuta") << 1 << QRectF(125, 95.5, 8.5, 3)
                                      << QRectF(134.4, 90, 1.2, 14) << QRectF(295.4, 88, 1.6, 16);
        // Two receipts: the first receipt's reason at y 141 ends at 134 where the second begins
        // (its own reason starts at 137); the slip's ends at 414 on a 420 mm page.
        QTest::newRow("due ricevute") << 2 << QRectF(125, 141.5, 8.5, 3)
                                      << QRectF(134.4, 140, 2.2, 12) << QRectF(414.4, 132, 5.6, 14);
    }
    void ritaglioSullaPagina() {
        QFETCH(int, ricevute);
        QFETCH(QRectF, pieno);
        QFETCH(QRectF, vuoto1);
        QFETCH(QRectF, vuoto2);
        Versamento v;
        v[Campo::causale1] = QString(80, u'W');
        v[Campo::causale2] = QString(80, u'M');
        QPrinter stampante(QPrinter::HighResolution);
        const QString pdf = m_dir->filePath(QStringLiteral("lunga.pdf"));
        Programma::suFile(stampante, pdf);
        StampanteQt pagina(stampante, QStringLiteral("prova"));
        // Pre-printed: no picture under the text, so every dark dot is text.
        QCOMPARE(stampaBollettino(pagina, impaginazione(ricevute), v, {true, 0, 0}).tipo,
                 EsitoStampa::stampato);
        const Raster r = rasterizza(pdf);
        QVERIFY(!r.img.isNull());
        QVERIFY(r.inchiostro(pieno));
        QVERIFY(!r.inchiostro(vuoto1));
        QVERIFY(!r.inchiostro(vuoto2));
    }

    // The calibration moves every position by exactly the shift, in both forms and both modes;
    // every other call stays as it was.
    void spostamento_data() {
        QTest::addColumn<int>("ricevute");
        QTest::addColumn<bool>("prestampato");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::newRow("1, figura, +1,5 -0,8") << 1 << false << 1.5 << -0.8;
        QTest::newRow("1, prestampato, -20 +20") << 1 << true << -20.0 << 20.0;
        QTest::newRow("2, figura, +0,1 0") << 2 << false << 0.1 << 0.0;
        QTest::newRow("2, prestampato, 0 -3,7") << 2 << true << 0.0 << -3.7;
    }
    void spostamento() {
        QFETCH(int, ricevute);
        QFETCH(bool, prestampato);
        QFETCH(double, dx);
        QFETCH(double, dy);
        const Impaginazione& imp = impaginazione(ricevute);
        StampanteRegistra fermo, spostato;
        QCOMPARE(stampaBollettino(fermo, imp, compilato(), {prestampato, 0, 0}).tipo,
                 EsitoStampa::stampato);
        QCOMPARE(stampaBollettino(spostato, imp, compilato(), {prestampato, dx, dy}).tipo,
                 EsitoStampa::stampato);
        QCOMPARE(spostato.chiamate.size(), fermo.chiamate.size());
        int mosse = 0;
        for (qsizetype i = 0; i < fermo.chiamate.size(); ++i) {
            const QString atteso = sposta(fermo.chiamate[i], dx, dy);
            QVERIFY2(stessaChiamata(spostato.chiamate[i], atteso),
                     qPrintable(spostato.chiamate[i] + QStringLiteral(" invece di ") + atteso));
            mosse += atteso != fermo.chiamate[i];
        }
        QVERIFY(mosse > 60);
        QCOMPARE(spostato.testi.size(), fermo.testi.size());
    }

    // The same on the real page: every word of the PDF stands where the unshifted layout puts
    // it plus the shift.
    void spostamentoSullaPagina() {
        const double dx = 1.5, dy = -0.8;
        QPrinter stampante(QPrinter::HighResolution);
        const QString pdf = m_dir->filePath(QStringLiteral("spostata.pdf"));
        Programma::suFile(stampante, pdf);
        StampanteQt pagina(stampante, QStringLiteral("prova"));
        QCOMPARE(
            stampaBollettino(pagina, impaginazioneUnaRicevuta(), compilato(), {true, dx, dy}).tipo,
            EsitoStampa::stampato);
        QList<verifica::Parola> attese =
            verifica::paroleAttese(impaginazioneUnaRicevuta(), compilato());
        for (verifica::Parola& p : attese) {
            p.x += dx;
            p.fine += dx;
            p.y += dy;
        }
        const verifica::Pagina letta = verifica::leggiPagina(pdf);
        QVERIFY2(letta.errore.isEmpty(), qPrintable(letta.errore));
        const QString diverse = verifica::confronta(attese, letta.parole, 0.15);
        QVERIFY2(diverse.isEmpty(), qPrintable(diverse));
    }

    // On a pre-printed form the data goes alone: no picture is read or painted, no dotted line
    // drawn, and the texts are those of the usual page. A missing picture file does not matter.
    void prestampato_data() {
        QTest::addColumn<int>("ricevute");
        QTest::newRow("una ricevuta") << 1;
        QTest::newRow("due ricevute") << 2;
    }
    void prestampato() {
        QFETCH(int, ricevute);
        const Impaginazione& imp = impaginazione(ricevute);
        StampanteRegistra solito;
        verifica::misuraComeLaStampa(solito);
        QCOMPARE(stampaBollettino(solito, imp, compilato()).tipo, EsitoStampa::stampato);
        QVERIFY(QFile::remove(percorsoFile(imp.nomeFigura)));
        StampanteRegistra r;
        verifica::misuraComeLaStampa(r);
        QCOMPARE(stampaBollettino(r, imp, compilato(), {true, 0, 0}).tipo, EsitoStampa::stampato);
        for (const QString& c : r.chiamate)
            QVERIFY2(!c.startsWith(QLatin1String("LoadPictureFile")) &&
                         !c.startsWith(QLatin1String("PaintPicture")) &&
                         !c.startsWith(QLatin1String("Line")) &&
                         !c.startsWith(QLatin1String("DrawStyle")),
                     qPrintable(c));
        QCOMPARE(r.testi, solito.testi);
        QCOMPARE(r.documentiConclusi(), 1);

        // The real page: no picture in the file, nothing along the rows of the dotted lines.
        QPrinter stampante(QPrinter::HighResolution);
        const QString pdf = m_dir->filePath(QStringLiteral("prestampato.pdf"));
        Programma::suFile(stampante, pdf);
        StampanteQt pagina(stampante, QStringLiteral("prova"));
        QCOMPARE(stampaBollettino(pagina, imp, compilato(), {true, 0, 0}).tipo,
                 EsitoStampa::stampato);
        QCOMPARE(immaginiDi(pdf), 0);
        const Raster ras = rasterizza(pdf);
        QVERIFY(!ras.img.isNull());
        for (const Linea& l : imp.lineePunteggiate)
            QVERIFY(!ras.inchiostro(QRectF(0, l.y1 - 0.5, imp.larghezza, 1)));
        const QString diverse = verifica::confronta(verifica::paroleAttese(solito.testi),
                                                    verifica::leggiPagina(pdf).parole);
        QVERIFY2(diverse.isEmpty(), qPrintable(diverse));
    }

    // The test page: the sample slip's data alone, shifted, four corner marks of the form's
    // parts shifted with it, one document.
    void paginaDiProva_data() {
        QTest::addColumn<int>("ricevute");
        QTest::newRow("una ricevuta") << 1;
        QTest::newRow("due ricevute") << 2;
    }
    void paginaDiProva() {
        QFETCH(int, ricevute);
        const Impaginazione& imp = impaginazione(ricevute);
        const double dx = -1.2, dy = 2.5;
        StampanteRegistra r;
        QCOMPARE(stampaProvaCalibrazione(r, imp, {false, dx, dy}).tipo, EsitoStampa::stampato);
        QCOMPARE(r.documentiConclusi(), 1);
        QVERIFY(!r.chiamate.join(u'\n').contains(QLatin1String("Picture")));

        StampanteRegistra dati;
        QCOMPARE(stampaBollettino(dati, imp, bollettinoDiProva(), {true, 0, 0}).tipo,
                 EsitoStampa::stampato);
        QList<StampanteRegistra::Testo> attesi;
        for (auto t : dati.testi) {
            if (t.testo.isEmpty())
                continue;
            t.x += dx;
            t.y += dy;
            t.ritaglio.translate(dx, dy);
            attesi << t;
        }
        QList<StampanteRegistra::Testo> letti;
        for (const auto& t : r.testi)
            if (!t.testo.isEmpty() && !t.testo.startsWith(QLatin1String("Prova di calibrazione")))
                letti << t;
        QCOMPARE(letti.size(), attesi.size());
        for (qsizetype i = 0; i < letti.size(); ++i) {
            QCOMPARE(letti[i].testo, attesi[i].testo);
            QVERIFY(qFuzzyCompare(letti[i].x, attesi[i].x));
            QVERIFY(qFuzzyCompare(letti[i].y, attesi[i].y));
        }
        QVERIFY(r.chiamate.join(u'\n').contains(
            QStringLiteral("spostamento orizzontale -1,2 mm, verticale 2,5 mm")));

        // Four marks, each two arms from a corner of one of the form's parts, moved, along
        // that part's edges: two at the top of the slip area and two at its bottom.
        const QRectF a = imp.areaBollettino().translated(dx, dy);
        QList<QList<double>> linee;
        for (const QString& c : r.chiamate)
            if (c.startsWith(QLatin1String("Line ")))
                linee << numeri(c);
        QCOMPARE(linee.size(), 8);
        QMap<std::pair<double, double>, QList<QPointF>> tacche; // corner, arm ends
        for (const auto& l : linee) {
            QVERIFY(qFuzzyCompare(std::hypot(l[2] - l[0], l[3] - l[1]), BRACCIO_TACCA));
            tacche[{l[0], l[1]}] << QPointF(l[2], l[3]);
        }
        QCOMPARE(tacche.size(), 4);
        QSet<double> righe;
        for (auto it = tacche.cbegin(); it != tacche.cend(); ++it) {
            const QPointF angolo(it.key().first, it.key().second);
            righe << angolo.y();
            QCOMPARE(it.value().size(), 2);
            const bool suUnaParte =
                std::any_of(imp.parti.begin(), imp.parti.end(), [&](const auto& parte) {
                    const QRectF p = parte.second.translated(dx, dy);
                    const QRectF dentro = p.adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
                    const QPointF angoli[] = {p.topLeft(), p.topRight(), p.bottomLeft(),
                                              p.bottomRight()};
                    const bool angoloDi =
                        std::any_of(std::begin(angoli), std::end(angoli), [&](QPointF q) {
                            return (q - angolo).manhattanLength() < 1e-9;
                        });
                    return angoloDi && dentro.contains(it.value()[0]) &&
                           dentro.contains(it.value()[1]);
                });
            QVERIFY2(suUnaParte,
                     qPrintable(QStringLiteral("%1 %2").arg(angolo.x()).arg(angolo.y())));
        }
        QCOMPARE(righe, (QSet<double>{a.top(), a.bottom()}));
    }

    // Whatever shift the dialog allows, every mark and the note stand on the paper, inside a
    // quarter of an inch from its edges: the widest border a common printer cannot print.
    void paginaDiProvaSulFoglio_data() {
        QTest::addColumn<int>("ricevute");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        const double m = impostazioniStampa::MAX_DECIMI / 10.0;
        for (int ricevute : {1, 2})
            for (double dx : {-m, 0.0, m})
                for (double dy : {-m, 0.0, m})
                    QTest::addRow("%d, %+.1f %+.1f", ricevute, dx, dy) << ricevute << dx << dy;
    }
    void paginaDiProvaSulFoglio() {
        QFETCH(int, ricevute);
        QFETCH(double, dx);
        QFETCH(double, dy);
        const Impaginazione& imp = impaginazione(ricevute);
        const QRectF stampabile =
            QRectF(0, 0, imp.larghezza, imp.altezza).adjusted(6.35, 6.35, -6.35, -6.35);
        StampanteRegistra r;
        QCOMPARE(stampaProvaCalibrazione(r, imp, {true, dx, dy}).tipo, EsitoStampa::stampato);
        int linee = 0;
        for (const QString& c : r.chiamate) {
            if (!c.startsWith(QLatin1String("Line ")))
                continue;
            const QList<double> l = numeri(c);
            QVERIFY2(stampabile.contains(QPointF(l[0], l[1])) &&
                         stampabile.contains(QPointF(l[2], l[3])),
                     qPrintable(c));
            ++linee;
        }
        QCOMPARE(linee, 8);
        const auto nota = std::find_if(r.testi.begin(), r.testi.end(), [](const auto& t) {
            return t.testo.startsWith(QLatin1String("Prova di calibrazione"));
        });
        QVERIFY(nota != r.testi.end());
        QVERIFY(stampabile.contains(QPointF(nota->x, nota->y)));
        // Its end too: a 10 pt line of that length is well under 150 mm.
        QVERIFY(stampabile.contains(QPointF(nota->x + 150, nota->y + 5)));
    }

    // One page per payer in the given order, each the slip of that payer exactly as a single
    // print would draw it; the picture read once and painted on every page.
    void perSoggetti_data() {
        QTest::addColumn<int>("ricevute");
        QTest::addColumn<bool>("prestampato");
        QTest::newRow("una ricevuta") << 1 << false;
        QTest::newRow("due ricevute") << 2 << false;
        QTest::newRow("due ricevute, prestampato") << 2 << true;
    }
    void perSoggetti() {
        QFETCH(int, ricevute);
        QFETCH(bool, prestampato);
        const Impaginazione& imp = impaginazione(ricevute);
        const Modulo modulo{prestampato, 0.5, -0.5};
        StampanteRegistra r;
        QList<int> avanzamenti;
        const EsitoStampa e =
            stampaPerSoggetti(r, imp, compilato(), SOGGETTI, modulo, [&](int fatte, int totale) {
                avanzamenti << fatte;
                return totale == int(SOGGETTI.size());
            });
        QCOMPARE(e.tipo, EsitoStampa::stampato);
        const int n = static_cast<int>(SOGGETTI.size());
        QCOMPARE(r.documentiConclusi(), 1);
        QCOMPARE(r.pagine(), n);
        QCOMPARE(r.chiamate.count(QStringLiteral("NewPage")), n - 1);
        QCOMPARE(r.chiamate.filter(QRegularExpression(QStringLiteral("^LoadPictureFile"))).size(),
                 prestampato ? 0 : 1);
        QCOMPARE(r.chiamate.filter(QRegularExpression(QStringLiteral("^PaintPicture"))).size(),
                 prestampato ? 0 : n);
        QCOMPARE(avanzamenti, (QList<int>{0, 1, 2, 3, 4, 5}));
        for (int i = 0; i < n; ++i) {
            StampanteRegistra uno;
            QCOMPARE(
                stampaBollettino(uno, imp, conSoggetto(compilato(), SOGGETTI[size_t(i)]), modulo)
                    .tipo,
                EsitoStampa::stampato);
            QList<StampanteRegistra::Testo> attesi, letti;
            for (auto t : uno.testi)
                if (!t.testo.isEmpty())
                    attesi << t;
            for (auto t : r.testi)
                if (!t.testo.isEmpty() && t.pagina == i + 1) {
                    t.pagina = 1;
                    letti << t;
                }
            QCOMPARE(letti, attesi);
        }
        // The fixture's long names do take two lines: the slip part's second name row is filled
        // on the second page (DELLA ROVERE BONCOMPAGNI) and empty on the first (ZANETTI).
        const auto nominativo = std::find_if(imp.voci.begin(), imp.voci.end(), [](const Voce& x) {
            return x.regola == Regola::nominativoCaselle;
        });
        QList<int> secondaRiga(n + 1, 0);
        for (const auto& t : r.testi)
            if (std::abs(t.y - (nominativo->y2 + modulo.spostaY)) < 1e-9)
                ++secondaRiga[t.pagina];
        QCOMPARE(secondaRiga[1], 0);
        QCOMPARE(secondaRiga[2], int(QStringLiteral("MARIA VITTORIA").size()));
    }

    // A failure at a middle page, or the user's stop, throws the whole document away: nothing
    // was ended, so nothing reached the printer. A refused account opens nothing at all.
    void perSoggettiInterrotto_data() {
        QTest::addColumn<QString>("come");
        QTest::newRow("guasto a un carattere della terza pagina") << "carattere";
        QTest::newRow("guasto al cambio di pagina") << "pagina";
        QTest::newRow("annullato alla terza pagina") << "annulla";
        QTest::newRow("conto rifiutato") << "conto";
    }
    void perSoggettiInterrotto() {
        QFETCH(QString, come);
        const Impaginazione& imp = impaginazioneUnaRicevuta();
        Versamento v = compilato();
        if (come == u"conto")
            v[Campo::conto] = QStringLiteral("12A");
        StampanteRegistra prova;
        QCOMPARE(stampaPerSoggetti(prova, imp, compilato(), SOGGETTI, {}).tipo,
                 EsitoStampa::stampato);
        StampanteRegistra r;
        int pagineNuove = 0;
        for (qsizetype i = 0; i < prova.chiamate.size() && r.fallisciAllaChiamata < 0; ++i) {
            pagineNuove += prova.chiamate[i] == u"NewPage";
            if (come == u"carattere" && pagineNuove == 2 && prova.chiamate[i] == u"PrintText 7")
                r.fallisciAllaChiamata = int(i);
            if (come == u"pagina" && pagineNuove == 3)
                r.fallisciAllaChiamata = int(i);
        }
        int chiamateAvanzamento = 0;
        const EsitoStampa e = stampaPerSoggetti(r, imp, v, SOGGETTI, {}, [&](int fatte, int) {
            ++chiamateAvanzamento;
            return !(come == u"annulla" && fatte == 2);
        });
        QCOMPARE(r.documentiConclusi(), 0);
        QVERIFY(!r.chiamate.contains(QStringLiteral("EndDoc")));
        QVERIFY(!r.aperto());
        if (come == u"conto") {
            QCOMPARE(e.tipo, EsitoStampa::contoRifiutato);
            QCOMPARE(chiamateAvanzamento, 0);
            QVERIFY(r.testi.isEmpty());
            return;
        }
        QCOMPARE(e.tipo, come == u"annulla" ? EsitoStampa::annullato : EsitoStampa::errore);
        QCOMPARE(r.chiamate.last(), QStringLiteral("Abort"));
        QCOMPARE(r.documentiAnnullati(), 1);
        QVERIFY(r.pagine() >= 2 && r.pagine() <= 3);
    }

    // The payers come in the order of the list's items, each the record that its item shows;
    // equal texts take their records in record order, the placeholder gives nothing.
    void soggettiDellElenco() {
        std::vector<Soggetto> archivio = SOGGETTI;
        archivio.push_back({"BIANCHI", "", "VIA NUOVA 9", "50100", "FIRENZE"});
        scriviSoggetti(m_dir->path(), archivio);
        const QStringList voci = {"BIANCHI",
                                  "BIANCHI",
                                  "CARDINALI   MARIA ELISABETTA",
                                  "de Luca   Anna",
                                  "DELLA ROVERE BONCOMPAGNI   MARIA VITTORIA",
                                  "Nessun soggetto in elenco.",
                                  "ZANETTI   LUCA"};
        std::vector<Soggetto> s;
        QVERIFY(soggettiInElenco(voci, s));
        QStringList letti;
        for (const Soggetto& x : s)
            letti << x.cognome + u'|' + x.nome + u'|' + x.indirizzo + u'|' + x.cap + u'|' +
                         x.localita;
        const QStringList attesi = {
            "BIANCHI||CORSO ITALIA 22|20122|MILANO",
            "BIANCHI||VIA NUOVA 9|50100|FIRENZE",
            "CARDINALI|MARIA ELISABETTA|VIA GARIBALDI 12/B|10010|SAMONE",
            "de Luca|Anna|VIA TOLEDO 5|80134|NAPOLI",
            "DELLA ROVERE BONCOMPAGNI|MARIA VITTORIA|PIAZZA NAVONA 3|00186|ROMA",
            "ZANETTI|LUCA|VIA ROMA 1|38122|TRENTO",
        };
        QCOMPARE(letti, attesi);
    }

    // From the menu to a PDF file: one page per payer of the list, in the list's order, with
    // each payer's values where the layout puts them.
    void perOgniSoggettoDalMenu() {
        Programma prog;
        scriviSoggetti(prog.dati.path(), SOGGETTI);
        caricaElenchi(*frmINF(*prog.w));
        const QAbstractItemModel* elenco =
            controllo<QListView>(*frmINF(*prog.w), "lstElenco")->model();
        QCOMPARE(elenco->rowCount(), int(SOGGETTI.size()));
        prog.scegliFile(prog.pdf);
        prog.d.risposteStampante = {true};
        prog.d.allImpostaStampante = [&](QPrinter& p) { Programma::suFile(p, prog.pdf); };
        azioneMenu(*prog.w, "mnufperogni2")->trigger();
        QCOMPARE(prog.d.messaggi, {});
        QCOMPARE(pagineDi(prog.pdf), int(SOGGETTI.size()));
        // The status bar says the batch is done, and where the file chosen in the set-up went.
        QCOMPARE(etcStato(*prog.w)->text(),
                 QStringLiteral("Stampati %1 bollettini. Stampa salvata nel file \"%2\".")
                     .arg(SOGGETTI.size())
                     .arg(QDir::toNativeSeparators(prog.pdf)));
        const QStringList ordine = {"BIANCHI", "CARDINALI", "de Luca", "DELLA ROVERE BONCOMPAGNI",
                                    "ZANETTI"};
        for (int i = 0; i < elenco->rowCount(); ++i) {
            QVERIFY(elenco->index(i, 0).data().toString().startsWith(ordine[i]));
            const auto s = std::find_if(SOGGETTI.begin(), SOGGETTI.end(),
                                        [&](const Soggetto& x) { return x.cognome == ordine[i]; });
            const verifica::Pagina pagina = verifica::leggiPagina(prog.pdf, true, i + 1);
            QVERIFY2(pagina.errore.isEmpty(), qPrintable(pagina.errore));
            const QString diverse = verifica::confronta(
                verifica::paroleAttese(impaginazioneDueRicevute(), conSoggetto(compilato(), *s)),
                pagina.parole);
            QVERIFY2(diverse.isEmpty(),
                     qPrintable(QStringLiteral("pagina %1:\n").arg(i + 1) + diverse));
        }
        // Every page paints the same picture, which the file holds once.
        QProcess p;
        p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), prog.pdf});
        p.waitForFinished(60000);
        const QStringList righe =
            QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(righe.size() - 2, int(SOGGETTI.size()));
        QSet<QString> oggetti;
        for (qsizetype i = 2; i < righe.size(); ++i)
            oggetti << righe[i].simplified().section(u' ', 10, 11); // object number, generation
        QCOMPARE(oggetti.size(), 1);
    }

    // An empty payer list is said before anything else; "Annulla" in the progress window half
    // way leaves no file at all.
    void perOgniSoggettoFermato_data() {
        QTest::addColumn<QString>("come");
        QTest::newRow("elenco vuoto") << "vuoto";
        QTest::newRow("annullato a metà") << "annulla";
        QTest::newRow("conto rifiutato") << "conto";
    }
    void perOgniSoggettoFermato() {
        QFETCH(QString, come);
        Programma prog;
        if (come != u"vuoto") {
            scriviSoggetti(prog.dati.path(), SOGGETTI);
            caricaElenchi(*frmINF(*prog.w));
        }
        if (come == u"conto")
            frmINF(*prog.w)->impostaCampo(Campo::conto, QStringLiteral("1234567890123"));
        prog.scegliFile(prog.pdf);
        prog.d.risposteStampante = {true};
        prog.d.allImpostaStampante = [&](QPrinter& p) { Programma::suFile(p, prog.pdf); };
        // Presses "Annulla" once the progress window has counted two pages.
        QTimer premi;
        int letto = -1;
        QObject::connect(&premi, &QTimer::timeout, [&] {
            auto* d = prog.w->findChild<QProgressDialog*>(QStringLiteral("avanzamentoPerOgni"));
            if (d && d->value() >= 2 && letto < 0) {
                letto = d->value();
                d->cancel();
            }
        });
        premi.start(0);
        azioneMenu(*prog.w, "mnufperogni1")->trigger();
        premi.stop();
        QVERIFY(!QFile::exists(prog.pdf));
        QVERIFY2(!etcStato(*prog.w)->text().startsWith(QStringLiteral("Stampat")),
                 qPrintable(etcStato(*prog.w)->text()));
        if (come == u"annulla") {
            QCOMPARE(letto, 2);
            QCOMPARE(prog.d.messaggi, {});
            return;
        }
        QCOMPARE(prog.d.richiesteStampante, 0);
        QCOMPARE(prog.d.messaggi.size(), 1);
        QCOMPARE(prog.d.messaggi[0].titolo, QStringLiteral("ATTENZIONE"));
        QCOMPARE(prog.d.messaggi[0].testo,
                 come == u"vuoto"
                     ? ELENCO_SOGGETTI_VUOTO
                     : QStringLiteral("IL numero di conto corrente sembra troppo lungo."));
    }

    // CUPS not running: the batch and the calibration's test page say so, open no set-up dialog
    // that could only offer a file, and print nothing. A file the user chose in the set-up needs
    // no CUPS and is printed.
    void senzaCups_data() {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<QString>("testo");
        QTest::newRow("un bollettino per ogni soggetto")
            << "perogni"
            << "Il servizio di stampa (CUPS) non è in funzione: nessun bollettino è stato "
               "stampato.";
        QTest::newRow("pagina di prova")
            << "prova"
            << "Il servizio di stampa (CUPS) non è in funzione: la pagina di prova non è stata "
               "stampata.";
    }
    void senzaCups() {
        QFETCH(QString, comando);
        QFETCH(QString, testo);
        cupsSetServer("/nonexistent/cups.sock"); // nothing listens there
        const auto ripristina = qScopeGuard([] { cupsSetServer(nullptr); });
        Programma prog;
        scriviSoggetti(prog.dati.path(), SOGGETTI);
        caricaElenchi(*frmINF(*prog.w));
        const auto esegui = [&] {
            if (comando == u"perogni") {
                azioneMenu(*prog.w, "mnufperogni1")->trigger();
                return;
            }
            QTimer::singleShot(0, [&] {
                auto* dlg = prog.w->findChild<DlgCalibrazione*>();
                QVERIFY(dlg);
                dlg->findChild<QPushButton*>(QStringLiteral("prova1"))->click();
                dlg->reject();
            });
            azioneMenu(*prog.w, "mnufcalibrazione")->trigger();
        };
        prog.d.risposteStampante = {true};
        prog.d.allImpostaStampante = [&](QPrinter& p) { Programma::suFile(p, prog.pdf); };
        esegui();
        QCOMPARE(prog.d.richiesteStampante, 0);
        QCOMPARE(prog.d.testi(), QStringList{testo});
        QCOMPARE(prog.d.messaggi[0].titolo, QStringLiteral("ATTENZIONE"));
        QVERIFY(!QFile::exists(prog.pdf));

        prog.scegliFile(prog.pdf);
        prog.d.messaggi.clear();
        prog.d.risposteStampante = {true};
        esegui();
        QCOMPARE(prog.d.messaggi, {});
        QCOMPARE(prog.d.richiesteStampante, 1);
        QVERIFY(QFile::exists(prog.pdf));
    }

    // The menu's check item and the calibration dialog keep their values in the settings file;
    // "Annulla" keeps nothing; the test page prints with the values in the boxes.
    void impostazioni() {
        {
            Programma prog;
            QVERIFY(azioneMenu(*prog.w, "mnufprestampato")->isCheckable());
            QVERIFY(!azioneMenu(*prog.w, "mnufprestampato")->isChecked());
            azioneMenu(*prog.w, "mnufprestampato")->trigger();
            QVERIFY(impostazioniStampa::prestampato());
            QCOMPARE(impostazioniStampa::modulo(impaginazioneUnaRicevuta()).prestampato, true);
        }
        Programma prog;
        QVERIFY(azioneMenu(*prog.w, "mnufprestampato")->isChecked());
        QVERIFY(QFile::exists(m_config.filePath(QStringLiteral("tarvessi/tarvessi.conf"))));
        QVERIFY(QDir(prog.dati.path()).entryList({QStringLiteral("*.conf")}).isEmpty());

        const impostazioniStampa::Spostamento prima{3, -4};
        impostazioniStampa::impostaSpostamento(impaginazioneDueRicevute(), prima);
        QList<std::pair<const Impaginazione*, Modulo>> prove;
        for (bool ok : {false, true}) {
            DlgCalibrazione dlg([&](const Impaginazione& imp, const Modulo& m) {
                prove.append({&imp, m});
            });
            QCOMPARE(dlg.orizzontale2->value(), 3);
            QCOMPARE(dlg.verticale2->value(), -4);
            dlg.orizzontale1->setValue(15);
            dlg.verticale1->setValue(-8);
            dlg.verticale2->setValue(999); // beyond the range: the box stops at its end
            dlg.findChild<QPushButton*>(QStringLiteral("prova1"))->click();
            ok ? dlg.accept() : dlg.reject();
            if (!ok)
                QCOMPARE(impostazioniStampa::spostamento(impaginazioneUnaRicevuta()),
                         impostazioniStampa::Spostamento{});
        }
        QCOMPARE(prove.size(), 2);
        QCOMPARE(prove[0].first, &impaginazioneUnaRicevuta());
        QVERIFY(prove[0].second.prestampato);
        QVERIFY(qFuzzyCompare(prove[0].second.spostaX, 1.5));
        QVERIFY(qFuzzyCompare(prove[0].second.spostaY, -0.8));
        QCOMPARE(impostazioniStampa::spostamento(impaginazioneUnaRicevuta()),
                 (impostazioniStampa::Spostamento{15, -8}));
        QCOMPARE(impostazioniStampa::spostamento(impaginazioneDueRicevute()),
                 (impostazioniStampa::Spostamento{3, impostazioniStampa::MAX_DECIMI}));
        const Modulo m = impostazioniStampa::modulo(impaginazioneUnaRicevuta());
        QVERIFY(qFuzzyCompare(m.spostaX, 1.5));
        QVERIFY(qFuzzyCompare(m.spostaY, -0.8));
    }

    // The settings file edited by hand: only a boolean turns pre-printed forms on.
    void prestampatoDalFile_data() {
        QTest::addColumn<QByteArray>("valore");
        QTest::addColumn<bool>("attivo");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("True") << QByteArray("True") << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("forse") << QByteArray("forse") << false;
        QTest::newRow("si") << QByteArray("si") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void prestampatoDalFile() {
        QFETCH(QByteArray, valore);
        QFETCH(bool, attivo);
        QDir().mkpath(m_config.filePath(QStringLiteral("tarvessi")));
        QFile conf(m_config.filePath(QStringLiteral("tarvessi/tarvessi.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
        conf.write("[stampa]\nprestampato=" + valore + "\n");
        conf.close();
        QCOMPARE(impostazioniStampa::prestampato(), attivo);
    }
};

QTEST_MAIN(TstModulo)
#include "tst_modulo.moc"
