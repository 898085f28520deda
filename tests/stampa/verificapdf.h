#pragma once

// Reads a printed slip back from its PDF and compares it with what the layout should have put on
// the page: every word, where its first character's cell starts and at what size. Shared by the
// print tests on a PDF file and the end-to-end test through a CUPS queue.

#include "print/stampa.h"
#include "stampanteregistra.h"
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
    double fine = 0; // where the advance of its last character ends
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
// the advance of what comes before it in its text. A PDF written by the program keeps a clipped
// text whole in its text layer (the clip hides the rest on paper); the PDF that a CUPS queue
// writes back has been rendered again and holds only the glyphs whose origin lies inside the
// clip: with `soloVisibili` a text clipped at the right edge of its part is expected so.
inline QList<Parola> paroleAttese(const QList<StampanteRegistra::Testo>& testi,
                                  bool soloVisibili = false) {
    QList<Parola> parole;
    for (const auto& t : testi) {
        const QFontMetricsF m = metriche(t.punti);
        qsizetype visibili = t.testo.size();
        if (soloVisibili && !t.ritaglio.isNull())
            for (qsizetype c = 0; c < t.testo.size(); ++c)
                if (t.x + mmDaPunti(m.horizontalAdvance(t.testo.left(c))) >= t.ritaglio.right()) {
                    visibili = c;
                    break;
                }
        qsizetype i = 0;
        while (i < visibili) {
            if (t.testo[i] == u' ') {
                ++i;
                continue;
            }
            qsizetype fine = t.testo.indexOf(u' ', i);
            if (fine < 0 || fine > visibili)
                fine = visibili;
            parole << Parola{t.testo.mid(i, fine - i),
                             t.x + mmDaPunti(m.horizontalAdvance(t.testo.left(i))), t.y, t.punti,
                             t.x + mmDaPunti(m.horizontalAdvance(t.testo.left(fine)))};
            i = fine;
        }
    }
    return parole;
}

// A recording page that measures texts as the printed page does, so that each character of a
// row of boxes is expected centred in its box, where the real page puts it.
inline void misuraComeLaStampa(StampanteRegistra& r) {
    r.misura = [](const QString& testo, double punti) {
        return mmDaPunti(metriche(punti).horizontalAdvance(testo));
    };
}

// What a layout prints for a slip, from the recording page.
inline QList<Parola> paroleAttese(const Impaginazione& imp, const Versamento& v,
                                  bool soloVisibili = false) {
    StampanteRegistra r;
    misuraComeLaStampa(r);
    // A slip the layout refuses would expect nothing, and nothing printed would then match.
    if (const EsitoStampa e = stampaBollettino(r, imp, v); e.tipo != EsitoStampa::stampato)
        qFatal("paroleAttese: il bollettino di prova non si stampa: %s", qPrintable(e.messaggio));
    return paroleAttese(r.testi, soloVisibili);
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

// Reads a page of a PDF (the first unless told) with pdftotext -bbox. pdftotext gives each word a
// box from the font's ascent to its descent as the PDF's font descriptor states them; a PDF
// rewritten by Ghostscript (the cups-pdf queue) states those of the glyphs actually used, so the
// baseline and the size are worked out from the descriptor, and the cell top from the font's real
// ascent. A page that stands portrait while `orizzontale` is expected has been turned by 90 degrees
// counter-clockwise (cups-pdf does so): the text runs upwards.
inline Pagina leggiPagina(const QString& pdf, bool orizzontale = true, int numero = 1) {
    Pagina p;
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly)) {
        p.errore = QStringLiteral("PDF non leggibile: ") + pdf;
        return p;
    }
    const QString grezzo = QString::fromLatin1(f.readAll());
    // Ascent and descent of every font descriptor, in order (other keys may stand between).
    static const QRegularExpression reAscesa(QStringLiteral(R"(/Ascent\s+(-?[\d.]+))"));
    static const QRegularExpression reDiscesa(QStringLiteral(R"(/Descent\s+(-?[\d.]+))"));
    QStringList ascese, discese;
    for (auto it = reAscesa.globalMatch(grezzo); it.hasNext();)
        ascese << it.next().captured(1);
    for (auto it = reDiscesa.globalMatch(grezzo); it.hasNext();)
        discese << it.next().captured(1);
    ascese.removeDuplicates();
    discese.removeDuplicates();
    if (ascese.size() != 1 || discese.size() != 1) {
        p.errore = QStringLiteral("servono le metriche di un solo carattere nel PDF: ascesa %1, "
                                  "discesa %2")
                       .arg(ascese.join(u' '), discese.join(u' '));
        return p;
    }
    const double ascesa = ascese[0].toDouble() / 1000;
    const double discesa = discese[0].toDouble() / 1000;

    QProcess proc;
    proc.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(numero),
                QStringLiteral("-l"), QString::number(numero), pdf, QStringLiteral("-")});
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
        double inizio, fine, alto, spessore;
        if (p.girata) { // upright x is the old y, upright y counts from the bottom
            inizio = h - y1;
            fine = h - y0;
            alto = x0;
            spessore = x1 - x0;
        } else {
            inizio = x0;
            fine = x1;
            alto = y0;
            spessore = y1 - y0;
        }
        const double punti = ascesa - discesa > 0 ? spessore / (ascesa - discesa) : 0;
        const double base = alto + ascesa * punti;
        parola.x = inizio * MM_PER_PUNTO;
        parola.fine = fine * MM_PER_PUNTO;
        parola.y = (base - ascesaQt * punti) * MM_PER_PUNTO;
        parola.punti = punti;
        p.parole << parola;
    }
    return p;
}

// Empty when every expected word is on the page within `tolleranza` mm (its start, its cell top
// and the end of its last character) and at its size within 0.01 pt (10 pt must not come out as
// the 10.02 pt of a font rounded to whole printer dots), and nothing else is; otherwise what is
// wrong, one line each. pdftotext joins characters printed one by one into one word when the gap
// between them is small (a wide M in its box): such a word must be the expected words of its
// row one after the other, the first at its place and the last ending at its place.
inline QString confronta(const QList<Parola>& attese, const QList<Parola>& lette,
                         double tolleranza = 0.2) {
    auto vicino = [&](double a, double b) { return std::abs(a - b) <= tolleranza; };
    auto descrivi = [](const Parola& p) {
        return QStringLiteral("\"%1\" a %2, %3 mm (%4 pt, fine %5)")
            .arg(p.testo)
            .arg(p.x, 0, 'f', 2)
            .arg(p.y, 0, 'f', 2)
            .arg(p.punti, 0, 'f', 2)
            .arg(p.fine, 0, 'f', 2);
    };
    QStringList errori;
    QList<bool> usata(attese.size(), false);
    for (const Parola& l : lette) {
        bool trovata = false;
        for (int i = 0; i < attese.size() && !trovata; ++i) {
            const Parola& a = attese[i];
            if (usata[i] || !l.testo.startsWith(a.testo) || !vicino(l.x, a.x) ||
                !vicino(l.y, a.y) || std::abs(l.punti - a.punti) > 0.01)
                continue;
            QList<int> catena{i};
            QString resto = l.testo.mid(a.testo.size());
            while (!resto.isEmpty()) {
                // The next expected word on the same row.
                const Parola& ultima = attese[catena.last()];
                int prossima = -1;
                for (int j = 0; j < attese.size(); ++j)
                    if (!usata[j] && !catena.contains(j) && attese[j].y == ultima.y &&
                        attese[j].x > ultima.x &&
                        (prossima < 0 || attese[j].x < attese[prossima].x))
                        prossima = j;
                if (prossima < 0 || !resto.startsWith(attese[prossima].testo))
                    break;
                catena << prossima;
                resto = resto.mid(attese[prossima].testo.size());
            }
            if (resto.isEmpty() && vicino(l.fine, attese[catena.last()].fine)) {
                for (int j : catena)
                    usata[j] = true;
                trovata = true;
            }
        }
        if (!trovata)
            errori << QStringLiteral("in più o fuori posto: ") + descrivi(l);
    }
    for (int i = 0; i < attese.size(); ++i)
        if (!usata[i])
            errori << QStringLiteral("assente: ") + descrivi(attese[i]);
    return errori.join(u'\n');
}

} // namespace verifica
