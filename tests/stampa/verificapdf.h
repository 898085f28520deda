#pragma once

// Reads a printed slip back from its PDF and compares it with what the layout should have put on
// the page: every word, where its first character's cell starts and at what size. Shared by the
// print tests on a PDF file and the end-to-end test through a CUPS queue.

#include "print/stampa.h"
#include "print/stampanteregistra.h"
#include "storage/percorsi.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace verifica {

// A word in millimetres from the top-left corner of the landscape page; y is the top of the
// cell (the full ascent above the baseline), as PrintText places it.
struct Parola {
    QString testo;
    double x = 0;
    double y = 0;
    double punti = 0;
};

struct Pagina {
    double larghezza = 0; // millimetres, as the page stands in the PDF
    double altezza = 0;
    bool girata = false; // turned by 90 degrees to fit portrait paper
    QList<Parola> parole;
    QString errore;
};

inline constexpr double MM_PER_PUNTO = 25.4 / 72;
inline constexpr int RISOLUZIONE = 1440; // as the real page prints

// The font as PrintText uses it, on a device with the printing resolution.
inline QFontMetricsF metriche(double punti) {
    static QImage dispositivo = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(RISOLUZIONE / 0.0254));
        i.setDotsPerMeterY(qRound(RISOLUZIONE / 0.0254));
        return i;
    }();
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(punti);
    return QFontMetricsF(f, &dispositivo);
}
inline double mmDaPunti(double dispositivo) {
    return dispositivo * 25.4 / RISOLUZIONE;
}

// The words the page should carry: the recorded texts split at spaces, each word placed after
// the advance of what comes before it in its text.
inline QList<Parola> paroleAttese(const QList<StampanteRegistra::Testo>& testi) {
    QList<Parola> parole;
    for (const auto& t : testi) {
        const QFontMetricsF m = metriche(t.punti);
        qsizetype i = 0;
        while (i < t.testo.size()) {
            if (t.testo[i] == u' ') {
                ++i;
                continue;
            }
            qsizetype fine = t.testo.indexOf(u' ', i);
            if (fine < 0)
                fine = t.testo.size();
            parole << Parola{t.testo.mid(i, fine - i),
                             t.x + mmDaPunti(m.horizontalAdvance(t.testo.left(i))), t.y, t.punti};
            i = fine;
        }
    }
    return parole;
}

// What a layout prints for a slip, from the recording page.
inline QList<Parola> paroleAttese(const Impaginazione& imp, const Versamento& v) {
    StampanteRegistra r;
    stampaBollettino(r, imp, v);
    return paroleAttese(r.testi);
}

inline QString decodifica(QString t) {
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}

// Reads the first page of a PDF with pdftotext -bbox. pdftotext gives each word a box from the
// font's ascent to its descent as the PDF's font descriptor states them; a PDF rewritten by
// Ghostscript (the cups-pdf queue) states those of the glyphs actually used, so the baseline and
// the size are worked out from the descriptor, and the cell top from the font's real ascent.
// A page that stands portrait while `orizzontale` is expected has been turned by 90 degrees
// counter-clockwise (cups-pdf does so): the text runs upwards.
inline Pagina leggiPagina(const QString& pdf, bool orizzontale = true) {
    Pagina p;
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly)) {
        p.errore = QStringLiteral("PDF non leggibile: ") + pdf;
        return p;
    }
    const QString grezzo = QString::fromLatin1(f.readAll());
    QSet<QString> descrittori;
    double ascesa = 0, discesa = 0;
    static const QRegularExpression reFont(
        QStringLiteral(R"(/Ascent\s+(-?[\d.]+)\s*/Descent\s+(-?[\d.]+))"));
    for (auto it = reFont.globalMatch(grezzo); it.hasNext();) {
        const auto m = it.next();
        ascesa = m.captured(1).toDouble() / 1000;
        discesa = m.captured(2).toDouble() / 1000;
        descrittori << m.captured(1) + u' ' + m.captured(2);
    }
    if (descrittori.size() > 1) {
        p.errore = QStringLiteral("caratteri con metriche diverse nel PDF: ") +
                   QStringList(descrittori.values()).join(QStringLiteral(", "));
        return p;
    }

    QProcess proc;
    proc.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!proc.waitForFinished(60000) || proc.exitCode() != 0) {
        p.errore = QStringLiteral("pdftotext non riesce a leggere ") + pdf;
        return p;
    }
    const QString xml = QString::fromUtf8(proc.readAllStandardOutput());
    static const QRegularExpression rePagina(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)")re"));
    const auto mp = rePagina.match(xml);
    if (!mp.hasMatch()) {
        p.errore = QStringLiteral("nessuna pagina in ") + pdf;
        return p;
    }
    const double w = mp.captured(1).toDouble();
    const double h = mp.captured(2).toDouble();
    p.larghezza = w * MM_PER_PUNTO;
    p.altezza = h * MM_PER_PUNTO;
    p.girata = orizzontale && h > w;

    static const QRegularExpression reParola(QStringLiteral(
        R"re(<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>)re"));
    // The real ascent of the font per point: where PrintText puts the top of the cell.
    const double ascesaQt = metriche(100).ascent() / (100.0 * RISOLUZIONE / 72);
    for (auto it = reParola.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
        Parola parola;
        parola.testo = decodifica(m.captured(5));
        double inizio, alto, spessore;
        if (p.girata) { // upright x is the old y, upright y counts from the bottom
            inizio = h - y1;
            alto = x0;
            spessore = x1 - x0;
        } else {
            inizio = x0;
            alto = y0;
            spessore = y1 - y0;
        }
        const double punti = ascesa - discesa > 0 ? spessore / (ascesa - discesa) : 0;
        const double base = alto + ascesa * punti;
        parola.x = inizio * MM_PER_PUNTO;
        parola.y = (base - ascesaQt * punti) * MM_PER_PUNTO;
        parola.punti = punti;
        p.parole << parola;
    }
    return p;
}

// Empty when every expected word is on the page within `tolleranza` mm and 0.2 pt, and nothing
// else is; otherwise what is wrong, one line each.
inline QString confronta(const QList<Parola>& attese, const QList<Parola>& lette,
                         double tolleranza = 0.2) {
    QStringList errori;
    QList<bool> usata(lette.size(), false);
    for (const Parola& a : attese) {
        int trovata = -1;
        int vicina = -1;
        double distanza = 1e9;
        for (int i = 0; i < lette.size(); ++i) {
            if (usata[i] || lette[i].testo != a.testo)
                continue;
            const double d = std::hypot(lette[i].x - a.x, lette[i].y - a.y);
            if (std::abs(lette[i].x - a.x) <= tolleranza &&
                std::abs(lette[i].y - a.y) <= tolleranza &&
                std::abs(lette[i].punti - a.punti) <= 0.2) {
                trovata = i;
                break;
            }
            if (d < distanza) {
                distanza = d;
                vicina = i;
            }
        }
        if (trovata >= 0) {
            usata[trovata] = true;
            continue;
        }
        QString riga = QStringLiteral("\"%1\" atteso a %2, %3 mm (%4 pt)")
                           .arg(a.testo)
                           .arg(a.x, 0, 'f', 2)
                           .arg(a.y, 0, 'f', 2)
                           .arg(a.punti);
        if (vicina >= 0)
            riga += QStringLiteral(", il più vicino a %1, %2 mm (%3 pt)")
                        .arg(lette[vicina].x, 0, 'f', 2)
                        .arg(lette[vicina].y, 0, 'f', 2)
                        .arg(lette[vicina].punti, 0, 'f', 2);
        else
            riga += QStringLiteral(", assente");
        errori << riga;
    }
    for (int i = 0; i < lette.size(); ++i)
        if (!usata[i])
            errori << QStringLiteral("\"%1\" in più a %2, %3 mm")
                          .arg(lette[i].testo)
                          .arg(lette[i].x, 0, 'f', 2)
                          .arg(lette[i].y, 0, 'f', 2);
    return errori.join(u'\n');
}

} // namespace verifica
