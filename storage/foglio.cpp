#include "storage/foglio.h"

#include <QBuffer>
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

namespace {

const QByteArray ZIP = QByteArrayLiteral("PK\x03\x04");
const QByteArray OLE2 = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");

const QString NON_CARTELLA =
    QStringLiteral("Il file non è un foglio di calcolo .xlsx o .ods leggibile. Salvarlo di nuovo "
                   "dal programma del foglio di calcolo come .xlsx, .ods o .csv.");
const QString CIFRATA = QStringLiteral(
    "Il file è protetto da una password, oppure è nel vecchio formato di Excel (.xls): Tarvessi "
    "non lo può leggere. Salvarlo senza password come .xlsx, .ods o .csv.");
const QString TROPPO_GRANDE =
    QStringLiteral("Il foglio è troppo grande per essere un elenco (al massimo %1 righe).")
        .arg(QLocale(QLocale::Italian).toString(MAX_RIGHE_FOGLIO));

// One XML part of the zip, read a piece at a time into the XML reader, never more than
// MAX_BYTE_XML in all: a part's size in the zip's directory may lie.
class ParteXml {
public:
    ParteXml(QuaZip& zip, qint64& letti) : m_file(&zip), m_letti(letti) {}

    Esito apri() {
        if (!m_file.open(QIODevice::ReadOnly))
            return Esito::errore(NON_CARTELLA);
        return Esito::riuscito();
    }

    // The next token; false at the end of the part or on an error (errore() says which).
    bool avanti() {
        for (;;) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            if (t == QXmlStreamReader::EndDocument)
                return false;
            if (t != QXmlStreamReader::Invalid)
                return true;
            if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_fine)
                return false;
            QByteArray pezzo(64 * 1024, Qt::Uninitialized);
            const qint64 n = m_file.read(pezzo.data(), pezzo.size());
            if (n < 0) {
                m_guasto = true;
                return false;
            }
            if (n == 0) {
                m_fine = true;
                continue; // the reader now reports the document as cut short
            }
            m_letti += n;
            if (m_letti > MAX_BYTE_XML) {
                m_troppo = true;
                return false;
            }
            pezzo.truncate(n);
            xml.addData(pezzo);
        }
    }

    // Why the reading stopped, when not at the end of a well-formed part.
    Esito esito() const {
        if (m_troppo)
            return Esito::errore(TROPPO_GRANDE);
        if (m_guasto || xml.hasError())
            return Esito::errore(NON_CARTELLA);
        return Esito::riuscito();
    }

    // The text up to the end of the current element, the text of its descendants included.
    QString testoElemento() {
        QString testo;
        int livello = 1;
        while (livello > 0 && avanti()) {
            if (xml.isStartElement())
                ++livello;
            else if (xml.isEndElement())
                --livello;
            else if (xml.isCharacters())
                testo += xml.text();
        }
        return testo;
    }

    QXmlStreamReader xml;

private:
    QuaZipFile m_file;
    qint64& m_letti;
    bool m_fine = false;
    bool m_guasto = false;
    bool m_troppo = false;
};

// ---- Cells as shown -----------------------------------------------------------------------------

const QLocale& italiano() {
    static const QLocale it(QLocale::Italian, QLocale::Italy);
    return it;
}

// A number as a cell with no format shows it: up to fifteen significant figures, the comma
// before the decimals ("35,5", "33,3333333333333", "1234").
QString numeroGenerale(double d) {
    if (!std::isfinite(d))
        return {};
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    const int intere = std::fabs(d) < 1 ? 1 : int(std::floor(std::log10(std::fabs(d)))) + 1;
    QString t = QString::number(d, 'f', std::clamp(15 - intere, 0, 15));
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.replace(u'.', u',');
}

// The sections of a number format ("positive;negative;zero;text"), split at the semicolons that
// are not quoted, escaped or inside brackets.
QStringList sezioni(const QString& codice) {
    QStringList parti;
    QString corrente;
    bool virgolette = false;
    int parentesi = 0;
    for (qsizetype i = 0; i < codice.size(); ++i) {
        const QChar c = codice[i];
        if (c == u'\\' && !virgolette && i + 1 < codice.size()) {
            corrente += c;
            corrente += codice[++i];
            continue;
        }
        if (c == u'"')
            virgolette = !virgolette;
        else if (!virgolette && c == u'[')
            ++parentesi;
        else if (!virgolette && c == u']')
            parentesi = std::max(0, parentesi - 1);
        if (c == u';' && !virgolette && parentesi == 0) {
            parti << corrente;
            corrente.clear();
        } else {
            corrente += c;
        }
    }
    parti << corrente;
    return parti;
}

// One piece of a format section: a literal text, or a code character.
struct Pezzo {
    QString testo;
    bool letterale = false;
};

// A section cut into its pieces: quoted text, escaped characters and the currency symbol of
// "[$€-410]" become literals; colours, conditions and locales in brackets, "_x" (a space as wide
// as x) and "*x" (fill) go.
QList<Pezzo> pezzi(const QString& sezione) {
    QList<Pezzo> lista;
    for (qsizetype i = 0; i < sezione.size(); ++i) {
        const QChar c = sezione[i];
        if (c == u'"') {
            const qsizetype fine = sezione.indexOf(u'"', i + 1);
            const qsizetype f = fine < 0 ? sezione.size() : fine;
            lista << Pezzo{sezione.mid(i + 1, f - i - 1), true};
            i = f;
        } else if (c == u'\\' && i + 1 < sezione.size()) {
            lista << Pezzo{QString(sezione[++i]), true};
        } else if (c == u'_' && i + 1 < sezione.size()) {
            ++i;
            lista << Pezzo{QStringLiteral(" "), true};
        } else if (c == u'*' && i + 1 < sezione.size()) {
            ++i;
        } else if (c == u'[') {
            const qsizetype fine = sezione.indexOf(u']', i + 1);
            const qsizetype f = fine < 0 ? sezione.size() : fine;
            const QString dentro = sezione.mid(i + 1, f - i - 1);
            if (dentro.startsWith(u'$'))
                lista << Pezzo{dentro.mid(1).section(u'-', 0, 0), true};
            i = f;
        } else {
            lista << Pezzo{QString(c), false};
        }
    }
    return lista;
}

bool eData(const QList<Pezzo>& lista) {
    for (const Pezzo& p : lista)
        if (!p.letterale && QStringLiteral("dDyYhHsS").contains(p.testo))
            return true;
    bool mese = false;
    for (const Pezzo& p : lista) {
        if (!p.letterale && (p.testo == u'0' || p.testo == u'#'))
            return false;
        mese = mese || (!p.letterale && (p.testo == u'm' || p.testo == u'M'));
    }
    return mese;
}

// A date or time as the section writes it, the names of months and days in Italian.
QString mostraData(const QList<Pezzo>& lista, double seriale, bool dal1904) {
    const QDate base = dal1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    const double giorni = std::floor(seriale);
    if (!std::isfinite(seriale) || std::fabs(giorni) > 3e6)
        return numeroGenerale(seriale);
    const QDate data = base.addDays(qint64(giorni));
    qint64 secondi = std::llround((seriale - giorni) * 86400);
    const int ore = int(secondi / 3600);
    const int minuti = int(secondi / 60 % 60);
    const int sec = int(secondi % 60);
    bool ampm = false;
    for (const Pezzo& p : lista)
        ampm = ampm || (!p.letterale && (p.testo == u'A' || p.testo == u'a'));
    QString testo;
    bool dopoOre = false;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const Pezzo& p = lista[i];
        if (p.letterale) {
            testo += p.testo;
            continue;
        }
        const QChar c = p.testo[0].toLower();
        qsizetype n = 1;
        while (i + n < lista.size() && !lista[i + n].letterale &&
               lista[i + n].testo[0].toLower() == c)
            ++n;
        if (c == u'a' && (lista.mid(i, 5).size() == 5)) {
            QString ap;
            for (qsizetype k = i; k < i + 5; ++k)
                ap += lista[k].testo;
            if (ap.compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
                testo += ore < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
                i += 4;
                continue;
            }
        }
        const auto due = [](int v, qsizetype cifre) {
            return QString::number(v).rightJustified(int(std::min<qsizetype>(cifre, 2)), u'0');
        };
        // "m" after hours or before seconds is minutes.
        bool minutiQui = false;
        if (c == u'm') {
            minutiQui = dopoOre;
            for (qsizetype k = i + n; k < lista.size() && !minutiQui; ++k) {
                if (lista[k].letterale)
                    continue;
                const QChar d = lista[k].testo[0].toLower();
                if (d == u's')
                    minutiQui = true;
                if (QStringLiteral("dymh").contains(d))
                    break;
            }
        }
        if (c == u'y') {
            testo += n <= 2 ? due(data.year() % 100, 2) : QString::number(data.year());
        } else if (c == u'm' && minutiQui) {
            testo += due(minuti, n);
        } else if (c == u'm') {
            if (n <= 2)
                testo += due(data.month(), n);
            else if (n == 3)
                testo += italiano().monthName(data.month(), QLocale::ShortFormat);
            else if (n == 4)
                testo += italiano().monthName(data.month(), QLocale::LongFormat);
            else
                testo += italiano().monthName(data.month(), QLocale::LongFormat).left(1);
        } else if (c == u'd') {
            if (n <= 2)
                testo += due(data.day(), n);
            else
                testo += italiano().dayName(data.dayOfWeek(),
                                            n == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        } else if (c == u'h') {
            testo += due(ampm ? (ore % 12 == 0 ? 12 : ore % 12) : ore, n);
            dopoOre = true;
            i += n - 1;
            continue;
        } else if (c == u's') {
            testo += due(sec, n);
        } else {
            testo += p.testo.repeated(n);
        }
        if (c != u'h' && c != u' ')
            dopoOre = c == u':' ? dopoOre : false;
        i += n - 1;
    }
    return testo;
}

// A number as a section of placeholders writes it: "0" a figure always written, "#" and "?" a
// figure when there is one; "," between figures groups the thousands; "%" shows the hundredths.
// Italian: "." between thousands, "," before the decimals.
QString mostraNumero(const QList<Pezzo>& lista, double v) {
    qsizetype primo = -1;
    qsizetype ultimo = -1;
    for (qsizetype i = 0; i < lista.size(); ++i)
        if (!lista[i].letterale && QStringLiteral("0#?.").contains(lista[i].testo)) {
            if (primo < 0)
                primo = i;
            ultimo = i;
        }
    QString prima;
    QString dopo;
    bool percento = false;
    bool punto = false;
    bool gruppi = false;
    int minimoInteri = 0;
    int minimoDecimali = 0;
    int decimali = 0;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const Pezzo& p = lista[i];
        if (!p.letterale && p.testo == u'%')
            percento = true;
        if (!p.letterale && (p.testo == u'E' || p.testo == u'e' || p.testo == u'/'))
            return numeroGenerale(v); // scientific and fractions: as a cell with no format
        if (i < primo || primo < 0) {
            prima += p.testo;
        } else if (i > ultimo) {
            dopo += p.testo;
        } else if (!p.letterale) {
            if (p.testo == u'.')
                punto = true;
            else if (p.testo == u',')
                gruppi = gruppi || !punto;
            else if (punto) {
                ++decimali;
                minimoDecimali += p.testo == u'0' ? 1 : 0;
            } else {
                minimoInteri += p.testo == u'0' ? 1 : 0;
            }
        }
    }
    if (primo < 0) // no placeholder at all: the literal text alone
        return prima;
    if (percento)
        v *= 100;
    QString cifre = QString::number(std::fabs(v), 'f', decimali);
    QString intere = cifre.section(u'.', 0, 0);
    QString frazione = cifre.section(u'.', 1);
    while (frazione.size() > minimoDecimali && frazione.endsWith(u'0'))
        frazione.chop(1);
    if (intere == QLatin1String("0") && minimoInteri == 0)
        intere.clear();
    intere = intere.rightJustified(minimoInteri, u'0');
    if (gruppi)
        for (qsizetype i = intere.size() - 3; i > 0; i -= 3)
            intere.insert(i, u'.');
    QString numero = intere;
    if (!frazione.isEmpty() || (punto && minimoDecimali > 0))
        numero += u',' + frazione;
    return prima + numero + dopo;
}

// A number format of .xlsx: its code, and what kind of value it shows.
struct Formato {
    QStringList sezioni;
    TipoCella tipo = TipoCella::numero;
    bool generale = true;
};

Formato formatoDa(const QString& codice) {
    Formato f;
    if (codice.isEmpty() || codice.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ||
        codice.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0 || codice == u'@')
        return f;
    f.generale = false;
    f.sezioni = sezioni(codice);
    const QList<Pezzo> prima = pezzi(f.sezioni.front());
    if (eData(prima))
        f.tipo = TipoCella::data;
    else
        for (const Pezzo& p : prima)
            if (!p.letterale && p.testo == u'%')
                f.tipo = TipoCella::percentuale;
    return f;
}

// The text a number cell shows with format `f`.
QString mostra(const Formato& f, double v, bool dal1904) {
    if (f.generale)
        return numeroGenerale(v);
    if (f.tipo == TipoCella::data)
        return mostraData(pezzi(f.sezioni.front()), v, dal1904);
    // A negative number takes the second section without its sign, zero the third.
    if (v < 0 && f.sezioni.size() >= 2 && !f.sezioni[1].isEmpty())
        return mostraNumero(pezzi(f.sezioni[1]), -v);
    if (v == 0 && f.sezioni.size() >= 3 && !f.sezioni[2].isEmpty())
        return mostraNumero(pezzi(f.sezioni[2]), v);
    const QString t = mostraNumero(pezzi(f.sezioni.front()), v);
    return v < 0 ? u'-' + t : t;
}

// The formats Excel builds in, by number, as an Italian installation shows them.
QString formatoIncorporato(int id) {
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 5:
    case 6:
        return QStringLiteral("[$€-410] #,##0;-[$€-410] #,##0");
    case 7:
    case 8:
        return QStringLiteral("[$€-410] #,##0.00;-[$€-410] #,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
    case 48:
        return QStringLiteral("0.00E+00");
    case 14:
        return QStringLiteral("dd/mm/yyyy");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("hh:mm");
    case 21:
        return QStringLiteral("hh:mm:ss");
    case 22:
        return QStringLiteral("dd/mm/yyyy hh:mm");
    case 37:
    case 38:
        return QStringLiteral("#,##0;-#,##0");
    case 39:
    case 40:
        return QStringLiteral("#,##0.00;-#,##0.00");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("hh:mm:ss");
    case 47:
        return QStringLiteral("mm:ss");
    default:
        // The dates of the East Asian installations.
        if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
            return QStringLiteral("dd/mm/yyyy");
        return {};
    }
}

// The error values of the spreadsheet programs, in English and in Italian.
bool eErrore(QStringView testo) {
    static const QStringList errori = {
        QStringLiteral("#DIV/0!"), QStringLiteral("#VALUE!"), QStringLiteral("#VALORE!"),
        QStringLiteral("#REF!"),   QStringLiteral("#RIF!"),   QStringLiteral("#NAME?"),
        QStringLiteral("#NOME?"),  QStringLiteral("#NUM!"),   QStringLiteral("#N/A"),
        QStringLiteral("#N/D"),    QStringLiteral("#NULL!"),  QStringLiteral("#NULLO!")};
    const QStringView t = testo.trimmed();
    return errori.contains(t.toString()) || t.startsWith(QLatin1String("Err:"));
}

// ---- Rows as read
// --------------------------------------------------------------------------------

// A merged range, in sheet rows and columns (0 for A), both ends included.
struct Unione {
    int riga0, colonna0, riga1, colonna1;
};

// The rows of one sheet as they are read, with their limits; hidden rows are kept until the
// merged cells have given their values.
class Righe {
public:
    void cella(int colonna, const QString& testo, TipoCella tipo, double valore = 0) {
        if (colonna >= MAX_COLONNE_FOGLIO)
            return;
        if (testo.trimmed().isEmpty() && tipo == TipoCella::testo)
            return; // a gap: filled when a later cell stands beyond it
        while (m_riga.campi.size() < colonna) {
            m_riga.campi << QString();
            m_riga.tipi << TipoCella::testo;
            m_riga.valori << 0;
        }
        if (m_riga.campi.size() == colonna) {
            m_riga.campi << testo.left(MAX_CARATTERI_CAMPO + 1);
            m_riga.tipi << tipo;
            m_riga.valori << valore;
        } else { // a cell given twice: the later one stands
            m_riga.campi[colonna] = testo.left(MAX_CARATTERI_CAMPO + 1);
            m_riga.tipi[colonna] = tipo;
            m_riga.valori[colonna] = valore;
        }
    }

    // Ends the row at `linea`, repeated `volte` times; false when the sheet is too large.
    bool fine(int linea, int volte = 1, bool nascosta = false) {
        m_riga.linea = linea;
        if (!m_riga.campi.isEmpty()) {
            for (int i = 0; i < volte; ++i) {
                if (righe.size() >= MAX_RIGHE_FOGLIO)
                    return false;
                righe << m_riga;
                nascoste << nascosta;
                ++m_riga.linea;
            }
        }
        m_riga = {};
        return true;
    }

    // The merged cells' values in every cell they cover, the hidden rows and the rows below the
    // filter's last row (0: no filter) out.
    void chiudi(const QList<Unione>& unioni, int ultimaFiltro, Cartella& cartella) {
        if (!unioni.isEmpty()) {
            QHash<int, qsizetype> indice;
            for (qsizetype i = 0; i < righe.size(); ++i)
                indice.insert(righe[i].linea, i);
            for (const Unione& u : unioni) {
                const qsizetype origine = indice.value(u.riga0 + 1, -1);
                if (origine < 0 || u.colonna0 >= righe[origine].campi.size())
                    continue;
                const RigaFoglio& o = righe[origine];
                const QString testo = o.campi[u.colonna0];
                const TipoCella tipo = o.tipi[u.colonna0];
                const double valore = o.valori[u.colonna0];
                for (int r = u.riga0; r <= u.riga1; ++r) {
                    const qsizetype i = indice.value(r + 1, -1);
                    if (i < 0)
                        continue;
                    m_riga = righe[i];
                    for (int c = u.colonna0; c <= std::min(u.colonna1, MAX_COLONNE_FOGLIO - 1); ++c)
                        if (r != u.riga0 || c != u.colonna0)
                            cella(c, testo, tipo, valore);
                    righe[i] = m_riga;
                    m_riga = {};
                }
            }
        }
        for (qsizetype i = 0; i < righe.size(); ++i) {
            if (nascoste[i])
                ++cartella.nascoste;
            else if (ultimaFiltro > 0 && righe[i].linea > ultimaFiltro)
                ++cartella.fuoriFiltro;
            else
                cartella.righe << std::move(righe[i]);
        }
    }

    QList<RigaFoglio> righe;
    QList<bool> nascoste;

private:
    RigaFoglio m_riga;
};

bool apriParte(QuaZip& zip, const QString& nome) {
    return zip.setCurrentFile(nome, QuaZip::csInsensitive);
}

// A column from a cell reference such as "C7" (0 for A); -1 when it has none.
int colonnaDi(QStringView ref) {
    int colonna = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i] == u'$')
        ++i;
    const qsizetype inizio = i;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const int lettera = ref[i].toUpper().unicode() - u'A';
        if (lettera < 0 || lettera > 25)
            return -1;
        colonna = colonna * 26 + lettera + 1;
        if (colonna > 20000)
            return MAX_COLONNE_FOGLIO; // beyond what is kept
    }
    return i == inizio ? -1 : colonna - 1;
}

// The row of a cell reference such as "C7" (6 for row 7); -1 when it has none.
int rigaDi(QStringView ref) {
    qsizetype i = 0;
    while (i < ref.size() && !ref[i].isDigit())
        ++i;
    bool ok = false;
    const int r = ref.sliced(i).toInt(&ok);
    return ok && r > 0 ? r - 1 : -1;
}

// A range such as "G2:G4" (one cell alone is a range too); false when it is none.
bool intervallo(QStringView testo, Unione& u) {
    const qsizetype due = testo.indexOf(u':');
    const QStringView a = due < 0 ? testo : testo.first(due);
    const QStringView b = due < 0 ? testo : testo.sliced(due + 1);
    u = {rigaDi(a), colonnaDi(a), rigaDi(b), colonnaDi(b)};
    if (u.riga0 < 0 || u.colonna0 < 0 || u.riga1 < u.riga0 || u.colonna1 < u.colonna0)
        return false;
    // A merge over a whole column or many rows is bounded by the rows a sheet may hold.
    u.riga1 = std::min(u.riga1, u.riga0 + MAX_RIGHE_FOGLIO);
    return true;
}

// ---- .xlsx (Office Open XML) ------------------------------------------------------------------

// A part named by a relationship's target, relative to the folder of the part that names it.
QString percorsoDa(const QString& cartella, const QString& obiettivo) {
    if (obiettivo.startsWith(u'/'))
        return obiettivo.mid(1);
    QStringList parti = cartella.isEmpty() ? QStringList() : cartella.split(u'/');
    for (const QString& p : obiettivo.split(u'/')) {
        if (p == QLatin1String(".."))
            parti.isEmpty() ? void() : parti.removeLast();
        else if (p != QLatin1String(".") && !p.isEmpty())
            parti << p;
    }
    return parti.join(u'/');
}

// What an .xlsx holds besides its sheets' cells.
struct LibroXlsx {
    struct Foglio {
        QString nome;
        QString id;
        bool nascosto = false;
    };
    QList<Foglio> fogli;
    int attivo = 0;
    bool dal1904 = false;
    QHash<QString, QString> percorsi; // relationship id -> part
    QString stringhe = QStringLiteral("xl/sharedStrings.xml");
    QString stili = QStringLiteral("xl/styles.xml");
    QStringList condivise;       // the shared strings
    QList<Formato> formatiStile; // the number format of each cell style (cellXfs)
};

// The workbook part: its sheets, which are hidden, which was selected, the date system.
Esito leggiLibro(QuaZip& zip, qint64& letti, LibroXlsx& libro) {
    if (!apriParte(zip, QStringLiteral("xl/workbook.xml")))
        return Esito::errore(NON_CARTELLA);
    ParteXml parte(zip, letti);
    if (Esito e = parte.apri(); !e)
        return e;
    while (parte.avanti()) {
        if (!parte.xml.isStartElement())
            continue;
        const QXmlStreamAttributes a = parte.xml.attributes();
        const QStringView nome = parte.xml.name();
        if (nome == QLatin1String("sheet")) {
            LibroXlsx::Foglio f;
            f.nome = a.value("name").toString();
            for (const QXmlStreamAttribute& x : a)
                if (x.name() == QLatin1String("id"))
                    f.id = x.value().toString();
            f.nascosto = a.value("state") == QLatin1String("hidden") ||
                         a.value("state") == QLatin1String("veryHidden");
            libro.fogli << f;
        } else if (nome == QLatin1String("workbookView")) {
            libro.attivo = std::max(a.value("activeTab").toInt(), 0);
        } else if (nome == QLatin1String("workbookPr")) {
            const QStringView d = a.value("date1904");
            libro.dal1904 = d == QLatin1String("1") || d == QLatin1String("true");
        }
    }
    if (Esito e = parte.esito(); !e)
        return e;
    return libro.fogli.isEmpty() ? Esito::errore(NON_CARTELLA) : Esito::riuscito();
}

// The workbook's relationships: where each sheet, the shared strings and the styles are.
Esito leggiRelazioni(QuaZip& zip, qint64& letti, LibroXlsx& libro) {
    if (!apriParte(zip, QStringLiteral("xl/_rels/workbook.xml.rels")))
        return Esito::riuscito();
    ParteXml parte(zip, letti);
    if (Esito e = parte.apri(); !e)
        return e;
    while (parte.avanti()) {
        if (!parte.xml.isStartElement() || parte.xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes a = parte.xml.attributes();
        const QString obiettivo = percorsoDa(QStringLiteral("xl"), a.value("Target").toString());
        libro.percorsi.insert(a.value("Id").toString(), obiettivo);
        if (a.value("Type").endsWith(QLatin1String("/sharedStrings")))
            libro.stringhe = obiettivo;
        else if (a.value("Type").endsWith(QLatin1String("/styles")))
            libro.stili = obiettivo;
    }
    return parte.esito();
}

// The shared strings: each <si> one text, the runs of rich text (<r><t>) joined; the phonetic
// guides (<rPh>) are no part of it.
Esito leggiStringhe(QuaZip& zip, qint64& letti, LibroXlsx& libro) {
    if (!apriParte(zip, libro.stringhe))
        return Esito::riuscito();
    ParteXml parte(zip, letti);
    if (Esito e = parte.apri(); !e)
        return e;
    QString corrente;
    int fonetica = 0;
    while (parte.avanti()) {
        const QXmlStreamReader& x = parte.xml;
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("si"))
                corrente.clear();
            else if (x.name() == QLatin1String("rPh"))
                ++fonetica;
            else if (x.name() == QLatin1String("t") && fonetica == 0)
                corrente += parte.testoElemento();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("si"))
                libro.condivise << corrente;
            else if (x.name() == QLatin1String("rPh"))
                --fonetica;
        }
    }
    return parte.esito();
}

// The styles: the number format of each cell style, by the formats the file defines and those
// built in.
Esito leggiStili(QuaZip& zip, qint64& letti, LibroXlsx& libro) {
    if (!apriParte(zip, libro.stili))
        return Esito::riuscito();
    ParteXml parte(zip, letti);
    if (Esito e = parte.apri(); !e)
        return e;
    QHash<int, QString> codici;
    QHash<int, Formato> formati;
    bool celle = false;
    while (parte.avanti()) {
        const QXmlStreamReader& x = parte.xml;
        if (x.isStartElement()) {
            const QXmlStreamAttributes a = x.attributes();
            if (x.name() == QLatin1String("numFmt")) {
                codici.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
            } else if (x.name() == QLatin1String("cellXfs")) {
                celle = true;
            } else if (celle && x.name() == QLatin1String("xf") &&
                       libro.formatiStile.size() < 65536) {
                const int id = a.value("numFmtId").toInt();
                if (!formati.contains(id))
                    formati.insert(id, formatoDa(codici.contains(id) ? codici.value(id)
                                                                     : formatoIncorporato(id)));
                libro.formatiStile << formati.value(id);
            }
        } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
            celle = false;
        }
    }
    return parte.esito();
}

// The cells of one sheet, its hidden rows, merged cells and filter.
Esito leggiFoglioXlsx(QuaZip& zip, qint64& letti, const LibroXlsx& libro, const QString& percorso,
                      Cartella& cartella) {
    if (!apriParte(zip, percorso))
        return Esito::errore(NON_CARTELLA);
    ParteXml parte(zip, letti);
    if (Esito e = parte.apri(); !e)
        return e;
    Righe righe;
    QList<Unione> unioni;
    int ultimaFiltro = 0;
    int numeroRiga = 0;
    int colonna = 0;
    bool nascosta = false;
    QString tipo;
    int stile = 0;
    QString valore;
    QString inLinea;
    bool haValore = false;
    const Formato generale;
    while (parte.avanti()) {
        QXmlStreamReader& x = parte.xml;
        if (x.isStartElement()) {
            const QStringView nome = x.name();
            if (nome == QLatin1String("row")) {
                // The row's own number, when it has one that comes after the last; line numbers
                // only go forward, however the file numbers its rows.
                const QXmlStreamAttributes a = x.attributes();
                const int r = a.value("r").toInt();
                numeroRiga = std::max(std::min(r, 1 << 30), numeroRiga + 1);
                nascosta = a.value("hidden") == QLatin1String("1") ||
                           a.value("hidden") == QLatin1String("true");
                colonna = 0;
            } else if (nome == QLatin1String("c")) {
                const QXmlStreamAttributes a = x.attributes();
                const int c = a.hasAttribute("r") ? colonnaDi(a.value("r")) : -1;
                if (c >= 0)
                    colonna = c;
                tipo = a.value("t").toString();
                stile = a.value("s").toInt();
                valore.clear();
                inLinea.clear();
                haValore = false;
            } else if (nome == QLatin1String("v")) {
                valore = parte.testoElemento();
                haValore = true;
            } else if (nome == QLatin1String("is")) {
                // An inline string: its <t>, or the <t> of its runs.
                int livello = 1;
                while (livello > 0 && parte.avanti()) {
                    if (x.isStartElement() && x.name() == QLatin1String("t"))
                        inLinea += parte.testoElemento();
                    else if (x.isStartElement())
                        ++livello;
                    else if (x.isEndElement())
                        --livello;
                }
                haValore = true;
            } else if (nome == QLatin1String("mergeCell")) {
                Unione u;
                if (intervallo(x.attributes().value("ref"), u) && unioni.size() < 100000)
                    unioni << u;
            } else if (nome == QLatin1String("autoFilter")) {
                Unione u;
                if (intervallo(x.attributes().value("ref"), u))
                    ultimaFiltro = u.riga1 + 1;
            }
        } else if (x.isEndElement()) {
            const QStringView nome = x.name();
            if (nome == QLatin1String("c")) {
                if (haValore) {
                    if (tipo == QLatin1String("s")) {
                        bool ok = false;
                        const int i = valore.trimmed().toInt(&ok);
                        if (!ok || i < 0 || i >= libro.condivise.size())
                            return Esito::errore(NON_CARTELLA);
                        righe.cella(colonna, libro.condivise[i], TipoCella::testo);
                    } else if (tipo == QLatin1String("inlineStr")) {
                        righe.cella(colonna, inLinea, TipoCella::testo);
                    } else if (tipo == QLatin1String("b")) {
                        righe.cella(colonna,
                                    valore.trimmed() == QLatin1String("1")
                                        ? QStringLiteral("VERO")
                                        : QStringLiteral("FALSO"),
                                    TipoCella::testo);
                    } else if (tipo == QLatin1String("e")) {
                        righe.cella(colonna, valore, TipoCella::errore);
                    } else if (tipo == QLatin1String("str")) {
                        righe.cella(colonna, valore, TipoCella::testo); // a formula's text
                    } else if (tipo == QLatin1String("d")) {
                        const QDate d = QDate::fromString(valore.left(10), Qt::ISODate);
                        righe.cella(colonna,
                                    d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : valore,
                                    d.isValid() ? TipoCella::data : TipoCella::testo);
                    } else {
                        bool ok = false;
                        const double d = QLocale::c().toDouble(valore.trimmed(), &ok);
                        if (!ok || !std::isfinite(d)) {
                            righe.cella(colonna, valore, TipoCella::testo);
                        } else {
                            const Formato& f = stile >= 0 && stile < libro.formatiStile.size()
                                                   ? libro.formatiStile[stile]
                                                   : generale;
                            righe.cella(colonna, mostra(f, d, libro.dal1904), f.tipo, d);
                        }
                    }
                }
                ++colonna;
            } else if (nome == QLatin1String("row")) {
                if (!righe.fine(numeroRiga, 1, nascosta))
                    return Esito::errore(TROPPO_GRANDE);
            }
        }
    }
    if (Esito e = parte.esito(); !e)
        return e;
    righe.chiudi(unioni, ultimaFiltro, cartella);
    return Esito::riuscito();
}

Esito leggiXlsx(QuaZip& zip, const QString& scelto, Cartella& cartella) {
    qint64 letti = 0;
    LibroXlsx libro;
    if (Esito e = leggiLibro(zip, letti, libro); !e)
        return e;
    if (Esito e = leggiRelazioni(zip, letti, libro); !e)
        return e;
    // The sheet asked for, or the one selected, or the first the user can see.
    int indice = -1;
    for (int i = 0; i < libro.fogli.size(); ++i)
        if (!libro.fogli[i].nascosto) {
            cartella.fogli << libro.fogli[i].nome;
            if (indice < 0 || (libro.fogli[i].nome == scelto && !scelto.isEmpty()))
                indice = i;
        }
    if (indice < 0)
        return Esito::errore(NON_CARTELLA);
    if (!cartella.fogli.contains(scelto) && libro.attivo < libro.fogli.size() &&
        !libro.fogli[libro.attivo].nascosto)
        indice = libro.attivo;
    cartella.foglio = libro.fogli[indice].nome;
    const QString percorso = libro.percorsi.value(libro.fogli[indice].id);
    if (percorso.isEmpty())
        return Esito::errore(NON_CARTELLA);
    if (Esito e = leggiStringhe(zip, letti, libro); !e)
        return e;
    if (Esito e = leggiStili(zip, letti, libro); !e)
        return e;
    return leggiFoglioXlsx(zip, letti, libro, percorso, cartella);
}

// ---- .ods (OpenDocument) ----------------------------------------------------------------------

// Whether the package's manifest says its parts are encrypted.
bool odsCifrato(QuaZip& zip, qint64& letti) {
    if (!apriParte(zip, QStringLiteral("META-INF/manifest.xml")))
        return false;
    ParteXml parte(zip, letti);
    if (!parte.apri())
        return false;
    while (parte.avanti())
        if (parte.xml.isStartElement() && parte.xml.name() == QLatin1String("encryption-data"))
            return true;
    return false;
}

// The sheet selected when the file was saved, as settings.xml says (ActiveTable).
QString tabellaAttiva(QuaZip& zip, qint64& letti) {
    if (!apriParte(zip, QStringLiteral("settings.xml")))
        return {};
    ParteXml parte(zip, letti);
    if (!parte.apri())
        return {};
    while (parte.avanti())
        if (parte.xml.isStartElement() && parte.xml.name() == QLatin1String("config-item") &&
            parte.xml.attributes().value("config:name") == QLatin1String("ActiveTable"))
            return parte.testoElemento();
    return {};
}

// The text of a <text:p>: its characters, <text:s text:c="n"/> as n spaces, <text:tab/> and
// <text:line-break/> as a space, the text of spans and links.
QString testoParagrafo(ParteXml& parte) {
    QString testo;
    int livello = 1;
    while (livello > 0 && parte.avanti()) {
        QXmlStreamReader& x = parte.xml;
        if (x.isStartElement()) {
            ++livello;
            if (x.name() == QLatin1String("s")) {
                const int c = x.attributes().value("text:c").toInt();
                testo += QString(std::clamp(c, 1, int(MAX_CARATTERI_CAMPO) + 1), u' ');
            } else if (x.name() == QLatin1String("tab") ||
                       x.name() == QLatin1String("line-break")) {
                testo += u' ';
            } else if (x.name() == QLatin1String("note") ||
                       x.name() == QLatin1String("annotation")) {
                // A note or a comment is no part of the value.
                int dentro = 1;
                while (dentro > 0 && parte.avanti())
                    dentro += x.isStartElement() ? 1 : x.isEndElement() ? -1 : 0;
                --livello;
            }
        } else if (x.isEndElement()) {
            --livello;
        } else if (x.isCharacters()) {
            testo += x.text();
        }
    }
    return testo;
}

// The sheet name and last row of a range address such as "Foglio1.A1:Foglio1.J7" or
// "'Rate 2024'.$A$1:.$J$7"; the row is 0 when the address is none.
int ultimaRigaDi(QStringView indirizzo, const QString& foglio) {
    const qsizetype due = indirizzo.lastIndexOf(u':');
    if (due < 0)
        return 0;
    const QStringView inizio = indirizzo.first(due);
    const qsizetype punto = inizio.lastIndexOf(u'.');
    QString nome = inizio.first(std::max<qsizetype>(punto, 0)).toString().remove(u'$');
    if (nome.startsWith(u'\'') && nome.endsWith(u'\'') && nome.size() >= 2)
        nome = nome.mid(1, nome.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (nome != foglio)
        return 0;
    const QStringView fine = indirizzo.sliced(due + 1);
    return rigaDi(fine.sliced(fine.lastIndexOf(u'.') + 1)) + 1;
}

// One cell of the table being read: its value as shown, what it is, and its merge.
void cellaOds(ParteXml& parte, Righe& righe, int numeroRiga, int& colonna, QList<Unione>& unioni) {
    QXmlStreamReader& x = parte.xml;
    const QXmlStreamAttributes a = x.attributes();
    const int volte = std::max(a.value("table:number-columns-repeated").toInt(), 1);
    const QStringView tipoOds = a.value("office:value-type");
    TipoCella tipo = TipoCella::testo;
    if (a.value("calcext:value-type") == QLatin1String("error"))
        tipo = TipoCella::errore;
    else if (tipoOds == QLatin1String("float") || tipoOds == QLatin1String("currency"))
        tipo = TipoCella::numero;
    else if (tipoOds == QLatin1String("percentage"))
        tipo = TipoCella::percentuale;
    else if (tipoOds == QLatin1String("date") || tipoOds == QLatin1String("time"))
        tipo = TipoCella::data;
    double valore = 0;
    if (tipo == TipoCella::numero || tipo == TipoCella::percentuale) {
        bool ok = false;
        valore = QLocale::c().toDouble(a.value("office:value").trimmed(), &ok);
        if (!ok || !std::isfinite(valore))
            tipo = TipoCella::testo;
    }
    const int righeUnite = a.value("table:number-rows-spanned").toInt();
    const int colonneUnite = a.value("table:number-columns-spanned").toInt();
    if ((righeUnite > 1 || colonneUnite > 1) && unioni.size() < 100000)
        unioni << Unione{numeroRiga, colonna,
                         numeroRiga + std::clamp(righeUnite, 1, MAX_RIGHE_FOGLIO) - 1,
                         colonna + std::clamp(colonneUnite, 1, MAX_COLONNE_FOGLIO) - 1};
    // The cell's paragraphs, one line each: the text the sheet shows.
    QStringList paragrafi;
    int livello = 1;
    while (livello > 0 && parte.avanti()) {
        if (x.isStartElement() && x.name() == QLatin1String("annotation")) {
            // A comment on the cell is no part of its value.
            int dentro = 1;
            while (dentro > 0 && parte.avanti())
                dentro += x.isStartElement() ? 1 : x.isEndElement() ? -1 : 0;
        } else if (x.isStartElement() && x.name() == QLatin1String("p")) {
            paragrafi << testoParagrafo(parte);
        } else if (x.isStartElement()) {
            ++livello;
        } else if (x.isEndElement()) {
            --livello;
        }
    }
    QString testo = paragrafi.join(u'\n');
    if (testo.isEmpty() && tipo == TipoCella::numero)
        testo = numeroGenerale(valore); // a program that writes the value alone
    if (tipo == TipoCella::testo && eErrore(testo) && tipoOds.isEmpty())
        tipo = TipoCella::errore;
    if (!testo.trimmed().isEmpty() || tipo != TipoCella::testo) {
        // A repeated cell with a value is that value in each column, up to the columns kept.
        for (int i = 0; i < volte && colonna + i < MAX_COLONNE_FOGLIO; ++i)
            righe.cella(colonna + i, testo, tipo, valore);
    }
    colonna = int(std::min<qint64>(qint64(colonna) + volte, MAX_COLONNE_FOGLIO));
}

// Reads the table `scelta`, or the first visible one when it is empty; lists the visible
// tables. False in `trovata` when no visible table has that name.
Esito leggiContenutoOds(QuaZip& zip, qint64& letti, const QString& scelta, Cartella& cartella,
                        bool& trovata) {
    trovata = false;
    if (!apriParte(zip, QStringLiteral("content.xml")))
        return Esito::errore(NON_CARTELLA);
    ParteXml parte(zip, letti);
    if (Esito e = parte.apri(); !e)
        return e;
    Righe righe;
    QList<Unione> unioni;
    QSet<QString> stiliNascosti;
    QString stileCorrente;
    QXmlStreamReader& x = parte.xml;
    int tabelle = 0;     // nesting: a sub-table inside a cell is read as the cell's text
    bool questa = false; // the table being read is the one chosen
    int numeroRiga = 0;
    int colonna = 0;
    int ripetiRiga = 1;
    bool nascosta = false;
    int ultimaFiltro = 0;
    bool spreadsheet = false;
    while (parte.avanti()) {
        if (x.isStartElement()) {
            const QStringView nome = x.name();
            const bool diTabella = x.namespaceUri().endsWith(u"table:1.0");
            if (nome == QLatin1String("spreadsheet")) {
                spreadsheet = true;
            } else if (nome == QLatin1String("style") && tabelle == 0) {
                stileCorrente = x.attributes().value("style:name").toString();
            } else if (nome == QLatin1String("table-properties") && tabelle == 0 &&
                       x.attributes().value("table:display") == QLatin1String("false")) {
                stiliNascosti.insert(stileCorrente);
            } else if (nome == QLatin1String("table") && diTabella) {
                if (++tabelle == 1) {
                    const QXmlStreamAttributes a = x.attributes();
                    const QString n = a.value("table:name").toString();
                    const bool visibile =
                        !stiliNascosti.contains(a.value("table:style-name").toString());
                    if (visibile)
                        cartella.fogli << n;
                    questa = visibile && !trovata && (scelta.isEmpty() || n == scelta);
                    if (questa) {
                        trovata = true;
                        cartella.foglio = n;
                    }
                    numeroRiga = 0;
                }
            } else if (questa && tabelle == 1 && nome == QLatin1String("table-row")) {
                const QXmlStreamAttributes a = x.attributes();
                ripetiRiga = std::max(a.value("table:number-rows-repeated").toInt(), 1);
                const QStringView v = a.value("table:visibility");
                nascosta = v == QLatin1String("collapse") || v == QLatin1String("filter");
                colonna = 0;
            } else if (questa && tabelle == 1 &&
                       (nome == QLatin1String("table-cell") ||
                        nome == QLatin1String("covered-table-cell"))) {
                cellaOds(parte, righe, numeroRiga, colonna, unioni);
            } else if (nome == QLatin1String("database-range") && tabelle == 0 && trovata) {
                const QXmlStreamAttributes a = x.attributes();
                if (a.value("table:display-filter-buttons") == QLatin1String("true"))
                    if (const int u =
                            ultimaRigaDi(a.value("table:target-range-address"), cartella.foglio))
                        ultimaFiltro = u;
            }
        } else if (x.isEndElement()) {
            const QStringView nome = x.name();
            if (nome == QLatin1String("table") && x.namespaceUri().endsWith(u"table:1.0")) {
                --tabelle;
                if (tabelle == 0)
                    questa = false;
            } else if (questa && tabelle == 1 && nome == QLatin1String("table-row")) {
                // A blank row repeated a million times (what the programs write to the end of
                // the sheet) is left out without being made a million times.
                if (!righe.fine(numeroRiga + 1, ripetiRiga, nascosta))
                    return Esito::errore(TROPPO_GRANDE);
                // A repeat beyond any sheet's size counts as one row more: the numbers stay in
                // range (the XML's size bounds the rows) and keep going forward.
                numeroRiga = int(std::min<qint64>(qint64(numeroRiga) + ripetiRiga,
                                                  std::max<qint64>(1 << 30, numeroRiga + 1)));
            }
        }
    }
    if (Esito e = parte.esito(); !e)
        return e;
    if (!spreadsheet)
        return Esito::errore(NON_CARTELLA);
    righe.chiudi(unioni, ultimaFiltro, cartella);
    return Esito::riuscito();
}

Esito leggiOds(QuaZip& zip, const QString& scelto, Cartella& cartella) {
    qint64 letti = 0;
    if (odsCifrato(zip, letti))
        return Esito::errore(CIFRATA);
    const QString attiva = scelto.isEmpty() ? tabellaAttiva(zip, letti) : scelto;
    bool trovata = false;
    if (Esito e = leggiContenutoOds(zip, letti, attiva, cartella, trovata); !e)
        return e;
    if (!trovata && !attiva.isEmpty()) {
        // The selected sheet is hidden, or none of that name: the first the user can see.
        cartella = {};
        if (Esito e = leggiContenutoOds(zip, letti, {}, cartella, trovata); !e)
            return e;
    }
    return trovata ? Esito::riuscito() : Esito::errore(NON_CARTELLA);
}

} // namespace

bool erroreFormula(const RigaFoglio& riga, qsizetype i) {
    return riga.tipo(i) == TipoCella::errore ||
           (riga.tipi.isEmpty() && i < riga.campi.size() && eErrore(riga.campi[i]));
}

bool sembraCartella(const QByteArray& byte) {
    return byte.startsWith(ZIP) || byte.startsWith(OLE2);
}

bool nomeDiCartella(const QString& nomeFile) {
    return nomeFile.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ||
           nomeFile.endsWith(QLatin1String(".ods"), Qt::CaseInsensitive) ||
           nomeFile.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
}

Esito leggiCartella(const QByteArray& byte, Cartella& cartella, const QString& foglio) {
    cartella = {};
    if (byte.startsWith(OLE2))
        return Esito::errore(CIFRATA);
    if (!byte.startsWith(ZIP))
        return Esito::errore(NON_CARTELLA);
    QByteArray copia = byte; // shared, not copied: QBuffer only reads it
    QBuffer dati(&copia);
    QuaZip zip(&dati);
    if (!zip.open(QuaZip::mdUnzip))
        return Esito::errore(NON_CARTELLA);
    Esito esito = Esito::errore(NON_CARTELLA);
    if (apriParte(zip, QStringLiteral("xl/workbook.xml")))
        esito = leggiXlsx(zip, foglio, cartella);
    else if (apriParte(zip, QStringLiteral("content.xml")) ||
             apriParte(zip, QStringLiteral("META-INF/manifest.xml")))
        esito = leggiOds(zip, foglio, cartella);
    if (!esito)
        cartella = {};
    return esito;
}

RigheElenco::RigheElenco() = default;
RigheElenco::~RigheElenco() = default;

Esito RigheElenco::apri(const QByteArray& byte, const QString& nomeFile, const QString& foglio) {
    m_csv.reset();
    m_cartella = {};
    m_prossima = 0;
    if (sembraCartella(byte) || nomeDiCartella(nomeFile))
        return leggiCartella(byte, m_cartella, foglio);
    Codifica codifica = Codifica::utf8;
    if (Esito e = codificaTabella(byte, codifica); !e)
        return e;
    m_csv = std::make_unique<LettoreCsv>(byte, codifica);
    if (m_massimoCampi >= 0)
        m_csv->limitaCampi(m_massimoCampi);
    return Esito::riuscito();
}

QChar RigheElenco::separatore() const {
    return m_csv ? m_csv->separatore() : QChar(u';');
}

void RigheElenco::limitaCampi(int quanti) {
    m_massimoCampi = quanti;
    if (m_csv)
        m_csv->limitaCampi(quanti);
}

bool RigheElenco::prossima(RigaFoglio& riga) {
    if (m_csv) {
        RigaCsv r;
        if (!m_csv->prossima(r))
            return false;
        riga = {r.linea, std::move(r.campi), {}, {}, std::move(r.errore)};
        return true;
    }
    if (m_prossima >= m_cartella.righe.size())
        return false;
    // Each row is given away as it is read: the sheet is not held twice.
    riga = std::move(m_cartella.righe[m_prossima++]);
    if (m_massimoCampi >= 0 && riga.campi.size() > m_massimoCampi) {
        riga.campi.resize(m_massimoCampi);
        riga.tipi.resize(std::min<qsizetype>(riga.tipi.size(), m_massimoCampi));
        riga.valori.resize(std::min<qsizetype>(riga.valori.size(), m_massimoCampi));
    }
    return true;
}
