#include "storage/foglio.h"

#include <QBuffer>
#include <QHash>
#include <QLocale>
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

// A number as the cells hold it, written with "." and without exponent: "35.5", "1234".
// Empty when the text is no number.
QString numeroNormale(QStringView testo) {
    bool ok = false;
    const double d = QLocale::c().toDouble(testo.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return {};
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    QString t = QString::number(d, 'f', 10);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

// The rows of one sheet as they are read, with their limits.
class Righe {
public:
    explicit Righe(TabellaCsv& t) : m_tabella(t) {}

    void cella(int colonna, const QString& testo, bool numero) {
        if (colonna >= MAX_COLONNE_FOGLIO)
            return;
        if (testo.trimmed().isEmpty() && !numero)
            return; // a gap: filled when a later cell stands beyond it
        while (m_riga.campi.size() < colonna) {
            m_riga.campi << QString();
            m_riga.numeri << false;
        }
        if (m_riga.campi.size() == colonna) {
            m_riga.campi << testo.left(MAX_CARATTERI_CAMPO + 1);
            m_riga.numeri << numero;
        } else { // a cell given twice: the later one stands
            m_riga.campi[colonna] = testo.left(MAX_CARATTERI_CAMPO + 1);
            m_riga.numeri[colonna] = numero;
        }
    }

    // Ends the row at `linea`, repeated `volte` times; false when the sheet is too large.
    bool fine(int linea, int volte = 1) {
        const bool vuota = m_riga.campi.isEmpty();
        m_riga.linea = linea;
        if (!vuota) {
            for (int i = 0; i < volte; ++i) {
                if (m_tabella.righe.size() >= MAX_RIGHE_FOGLIO)
                    return false;
                m_tabella.righe << m_riga;
                ++m_riga.linea;
            }
        }
        m_riga = {};
        return true;
    }

private:
    TabellaCsv& m_tabella;
    RigaCsv m_riga;
};

bool apriParte(QuaZip& zip, const QString& nome) {
    return zip.setCurrentFile(nome, QuaZip::csInsensitive);
}

// A column from a cell reference such as "C7" (0 for A); -1 when it has none.
int colonnaDi(QStringView ref) {
    int colonna = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const int lettera = ref[i].toUpper().unicode() - u'A';
        if (lettera < 0 || lettera > 25)
            return -1;
        colonna = colonna * 26 + lettera + 1;
        if (colonna > 20000)
            return MAX_COLONNE_FOGLIO; // beyond what is kept
    }
    return i == 0 ? -1 : colonna - 1;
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

Esito leggiXlsx(QuaZip& zip, TabellaCsv& tabella) {
    qint64 letti = 0;
    // The first sheet of the workbook and its relationship.
    QString idFoglio;
    {
        if (!apriParte(zip, QStringLiteral("xl/workbook.xml")))
            return Esito::errore(NON_CARTELLA);
        ParteXml parte(zip, letti);
        if (Esito e = parte.apri(); !e)
            return e;
        while (idFoglio.isEmpty() && parte.avanti()) {
            if (parte.xml.isStartElement() && parte.xml.name() == QLatin1String("sheet"))
                for (const QXmlStreamAttribute& a : parte.xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        idFoglio = a.value().toString();
        }
        if (idFoglio.isEmpty())
            return parte.esito().ok ? Esito::errore(NON_CARTELLA) : parte.esito();
    }
    QString percorsoFoglio;
    QString percorsoStringhe = QStringLiteral("xl/sharedStrings.xml");
    if (apriParte(zip, QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        ParteXml parte(zip, letti);
        if (Esito e = parte.apri(); !e)
            return e;
        while (parte.avanti()) {
            if (!parte.xml.isStartElement() || parte.xml.name() != QLatin1String("Relationship"))
                continue;
            const QXmlStreamAttributes a = parte.xml.attributes();
            const QString obiettivo =
                percorsoDa(QStringLiteral("xl"), a.value("Target").toString());
            if (a.value("Id") == idFoglio)
                percorsoFoglio = obiettivo;
            else if (a.value("Type").endsWith(QLatin1String("/sharedStrings")))
                percorsoStringhe = obiettivo;
        }
        if (Esito e = parte.esito(); !e)
            return e;
    }
    if (percorsoFoglio.isEmpty())
        return Esito::errore(NON_CARTELLA);

    // The shared strings: each <si> one text, the runs of rich text (<r><t>) joined; the
    // phonetic guides (<rPh>) are no part of it.
    QStringList stringhe;
    if (apriParte(zip, percorsoStringhe)) {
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
                    stringhe << corrente;
                else if (x.name() == QLatin1String("rPh"))
                    --fonetica;
            }
        }
        if (Esito e = parte.esito(); !e)
            return e;
    }

    if (!apriParte(zip, percorsoFoglio))
        return Esito::errore(NON_CARTELLA);
    ParteXml parte(zip, letti);
    if (Esito e = parte.apri(); !e)
        return e;
    Righe righe(tabella);
    int numeroRiga = 0;
    int colonna = 0;
    QString tipo;
    QString valore;
    QString inLinea;
    bool haValore = false;
    while (parte.avanti()) {
        QXmlStreamReader& x = parte.xml;
        if (x.isStartElement()) {
            const QStringView nome = x.name();
            if (nome == QLatin1String("row")) {
                // The row's own number, when it has one that comes after the last; line numbers
                // only go forward, however the file numbers its rows.
                const int r = x.attributes().value("r").toInt();
                numeroRiga = std::max(std::min(r, 1 << 30), numeroRiga + 1);
                colonna = 0;
            } else if (nome == QLatin1String("c")) {
                const QXmlStreamAttributes a = x.attributes();
                const int c = a.hasAttribute("r") ? colonnaDi(a.value("r")) : -1;
                if (c >= 0)
                    colonna = c;
                tipo = a.value("t").toString();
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
            }
        } else if (x.isEndElement()) {
            const QStringView nome = x.name();
            if (nome == QLatin1String("c")) {
                if (haValore) {
                    if (tipo == QLatin1String("s")) {
                        bool ok = false;
                        const int i = valore.trimmed().toInt(&ok);
                        if (!ok || i < 0 || i >= stringhe.size())
                            return Esito::errore(NON_CARTELLA);
                        righe.cella(colonna, stringhe[i], false);
                    } else if (tipo == QLatin1String("inlineStr")) {
                        righe.cella(colonna, inLinea, false);
                    } else if (tipo == QLatin1String("b")) {
                        righe.cella(colonna,
                                    valore.trimmed() == QLatin1String("1")
                                        ? QStringLiteral("VERO")
                                        : QStringLiteral("FALSO"),
                                    false);
                    } else if (tipo == QLatin1String("str") || tipo == QLatin1String("e")) {
                        righe.cella(colonna, valore, false); // a formula's text, or its error
                    } else {
                        const QString n = numeroNormale(valore);
                        righe.cella(colonna, n.isEmpty() ? valore : n, !n.isEmpty());
                    }
                }
                ++colonna;
            } else if (nome == QLatin1String("row")) {
                if (!righe.fine(numeroRiga))
                    return Esito::errore(TROPPO_GRANDE);
            }
        }
    }
    return parte.esito();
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

Esito leggiOds(QuaZip& zip, TabellaCsv& tabella) {
    qint64 letti = 0;
    if (odsCifrato(zip, letti))
        return Esito::errore(CIFRATA);
    if (!apriParte(zip, QStringLiteral("content.xml")))
        return Esito::errore(NON_CARTELLA);
    ParteXml parte(zip, letti);
    if (Esito e = parte.apri(); !e)
        return e;
    Righe righe(tabella);
    QXmlStreamReader& x = parte.xml;
    int tabelle = 0; // nesting: a sub-table inside a cell is read as the cell's text
    int numeroRiga = 0;
    int colonna = 0;
    int ripetiRiga = 1;
    bool finito = false;
    while (!finito && parte.avanti()) {
        if (x.isStartElement()) {
            const QStringView nome = x.name();
            if (nome == QLatin1String("table") && x.namespaceUri().endsWith(u"table:1.0")) {
                ++tabelle;
            } else if (tabelle == 1 && nome == QLatin1String("table-row")) {
                const int n = x.attributes().value("table:number-rows-repeated").toInt();
                ripetiRiga = std::max(n, 1);
                colonna = 0;
            } else if (tabelle == 1 && (nome == QLatin1String("table-cell") ||
                                        nome == QLatin1String("covered-table-cell"))) {
                const QXmlStreamAttributes a = x.attributes();
                const int volte = std::max(a.value("table:number-columns-repeated").toInt(), 1);
                const QStringView tipo = a.value("office:value-type");
                const bool numero = tipo == QLatin1String("float") ||
                                    tipo == QLatin1String("currency") ||
                                    tipo == QLatin1String("percentage");
                QString valore = numero ? numeroNormale(a.value("office:value")) : QString();
                // The cell's paragraphs, one line each.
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
                const bool eNumero = numero && !valore.isEmpty();
                if (!eNumero)
                    valore = paragrafi.join(u'\n');
                if (!valore.trimmed().isEmpty() || eNumero) {
                    // A repeated cell with a value is that value in each column, up to the
                    // columns kept.
                    for (int i = 0; i < volte && colonna + i < MAX_COLONNE_FOGLIO; ++i)
                        righe.cella(colonna + i, valore, eNumero);
                }
                colonna = int(std::min<qint64>(qint64(colonna) + volte, MAX_COLONNE_FOGLIO));
            }
        } else if (x.isEndElement()) {
            const QStringView nome = x.name();
            if (nome == QLatin1String("table") && x.namespaceUri().endsWith(u"table:1.0")) {
                --tabelle;
                finito = tabelle == 0; // the first sheet only
            } else if (tabelle == 1 && nome == QLatin1String("table-row")) {
                // A blank row repeated a million times (what the programs write to the end of
                // the sheet) is left out without being made a million times.
                if (!righe.fine(numeroRiga + 1, ripetiRiga))
                    return Esito::errore(TROPPO_GRANDE);
                // A repeat beyond any sheet's size counts as one row more: the numbers stay in
                // range (the XML's size bounds the rows) and keep going forward.
                numeroRiga = int(std::min<qint64>(qint64(numeroRiga) + ripetiRiga,
                                                  std::max<qint64>(1 << 30, numeroRiga + 1)));
            }
        }
    }
    if (!finito)
        return parte.esito().ok ? Esito::errore(NON_CARTELLA) : parte.esito();
    return Esito::riuscito();
}

} // namespace

bool sembraCartella(const QByteArray& byte) {
    return byte.startsWith(ZIP) || byte.startsWith(OLE2);
}

bool nomeDiCartella(const QString& nomeFile) {
    return nomeFile.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ||
           nomeFile.endsWith(QLatin1String(".ods"), Qt::CaseInsensitive) ||
           nomeFile.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive);
}

Esito leggiCartella(const QByteArray& byte, TabellaCsv& tabella) {
    tabella = {};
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
        esito = leggiXlsx(zip, tabella);
    else if (apriParte(zip, QStringLiteral("content.xml")) ||
             apriParte(zip, QStringLiteral("META-INF/manifest.xml")))
        esito = leggiOds(zip, tabella);
    if (!esito)
        tabella = {};
    return esito;
}

RigheElenco::RigheElenco() = default;
RigheElenco::~RigheElenco() = default;

Esito RigheElenco::apri(const QByteArray& byte, const QString& nomeFile) {
    m_csv.reset();
    m_cartella = {};
    m_prossima = 0;
    if (sembraCartella(byte) || nomeDiCartella(nomeFile))
        return leggiCartella(byte, m_cartella);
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

bool RigheElenco::prossima(RigaCsv& riga) {
    if (m_csv)
        return m_csv->prossima(riga);
    if (m_prossima >= m_cartella.righe.size())
        return false;
    riga = m_cartella.righe[m_prossima++];
    if (m_massimoCampi >= 0 && riga.campi.size() > m_massimoCampi) {
        riga.campi.resize(m_massimoCampi);
        riga.numeri.resize(std::min<qsizetype>(riga.numeri.size(), m_massimoCampi));
    }
    return true;
}
