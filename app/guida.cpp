/*
 * Shows the Markdown guide in a window with a contents list, a text view and a search field. The
 * constructor loads the text first, then adjusts its blocks and pictures and fills the list from
 * its headings; both steps walk the document. Rows of the list and entries of m_titoli match one
 * to one, so a row change leads to a block number and mostraBlocco() scrolls there. Links go
 * through apriCollegamento(), which stays in the guide or emits a signal. List and search share
 * the text cursor, so a search after choosing a chapter starts there.
 */
#include "app/guida.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace {
const QString FILE_GUIDA = QStringLiteral("guida.md");
// Pictures wider than this are shown smaller, so the text never needs a sideways scroll.
constexpr int LARGHEZZA_IMMAGINI = 560;
} // namespace

QString cartellaGuida() {
    const QString dalLanciatore = qEnvironmentVariable("TARVESSI_GUIDA");
    if (!dalLanciatore.isEmpty())
        return dalLanciatore;
    // Installed: <prefix>/libexec/tarvessi/tarvessi and <prefix>/share/tarvessi/guida.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../../share/tarvessi/guida"));
}

// Builds the anchor one character at a time: "Stampare (in PDF)" gives "stampare-in-pdf". Runs of
// hyphens are not merged, so "a - b" gives "a---b", and a title of dots alone gives an empty
// anchor.
QString ancoraDelTitolo(const QString& titolo) {
    QString ancora;
    for (const QChar c : titolo.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == u'-' || c == u'_')
            ancora += c;
        else if (c.isSpace())
            ancora += u'-';
    }
    return ancora;
}

bool FinestraGuida::guidaPresente(const QString& cartella) {
    return QFileInfo(QDir(cartella).filePath(FILE_GUIDA)).isFile();
}

FinestraGuida::FinestraGuida(const QString& cartella, QWidget* proprietario)
    : QDialog(proprietario, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_cartella(cartella) {
    setObjectName(QStringLiteral("finestraGuida"));
    setWindowTitle(QStringLiteral("Guida di Tarvessi"));
    setAccessibleName(windowTitle());
    setAttribute(Qt::WA_DeleteOnClose);

    auto* griglia = new QGridLayout(this);
    auto* etichetta = new QLabel(QStringLiteral("&Cerca:"), this);
    m_cerca = new QLineEdit(this);
    m_cerca->setObjectName(QStringLiteral("cercaGuida"));
    m_cerca->setAccessibleName(QStringLiteral("Cerca nella guida"));
    m_cerca->setAccessibleDescription(
        QStringLiteral("Invio trova la parola scritta, Maiusc+Invio la trova andando indietro."));
    m_cerca->setPlaceholderText(QStringLiteral("una parola della guida, poi Invio"));
    m_cerca->setClearButtonEnabled(true);
    etichetta->setBuddy(m_cerca);
    auto* avanti = new QPushButton(QStringLiteral("&Trova successivo"), this);
    avanti->setObjectName(QStringLiteral("trovaSuccessivo"));
    auto* indietro = new QPushButton(QStringLiteral("Trova &precedente"), this);
    indietro->setObjectName(QStringLiteral("trovaPrecedente"));
    m_esito = new QLabel(this);
    m_esito->setObjectName(QStringLiteral("esitoRicerca"));
    m_esito->setTextFormat(Qt::PlainText);

    m_indice = new QListWidget(this);
    m_indice->setObjectName(QStringLiteral("indiceGuida"));
    m_indice->setAccessibleName(QStringLiteral("Indice della guida"));
    m_indice->setAccessibleDescription(
        QStringLiteral("I capitoli della guida: Invio o un clic porta al capitolo."));
    m_testo = new QTextBrowser(this);
    m_testo->setObjectName(QStringLiteral("testoGuida"));
    m_testo->setAccessibleName(QStringLiteral("Testo della guida"));
    // The view must not follow links by itself: it only reports the click, and apriCollegamento()
    // decides.
    m_testo->setOpenLinks(false);
    auto* divisore = new QSplitter(this);
    divisore->addWidget(m_indice);
    divisore->addWidget(m_testo);
    divisore->setStretchFactor(1, 1);
    divisore->setChildrenCollapsible(false);

    auto* chiudi = new QPushButton(QStringLiteral("C&hiudi"), this);
    chiudi->setObjectName(QStringLiteral("chiudiGuida"));
    // Enter belongs to the search field: no button of the window presses on it.
    for (QPushButton* b : {avanti, indietro, chiudi})
        b->setAutoDefault(false);

    griglia->addWidget(etichetta, 0, 0);
    griglia->addWidget(m_cerca, 0, 1);
    griglia->addWidget(avanti, 0, 2);
    griglia->addWidget(indietro, 0, 3);
    griglia->addWidget(m_esito, 1, 1, 1, 3);
    griglia->addWidget(divisore, 2, 0, 1, 4);
    griglia->addWidget(chiudi, 3, 3);
    griglia->setColumnStretch(1, 1);
    griglia->setRowStretch(2, 1);

    // returnPressed carries no modifiers, so Shift is read from the keyboard state when the signal
    // arrives.
    connect(m_cerca, &QLineEdit::returnPressed, this,
            [this] { cerca(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
    connect(avanti, &QPushButton::clicked, this, [this] { cerca(false); });
    connect(indietro, &QPushButton::clicked, this, [this] { cerca(true); });
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
    connect(m_testo, &QTextBrowser::anchorClicked, this, &FinestraGuida::apriCollegamento);
    // The row is -1 when the list has no current item, hence the lower bound.
    connect(m_indice, &QListWidget::currentRowChanged, this, [this](int riga) {
        if (riga >= 0 && riga < m_titoli.size())
            mostraBlocco(m_titoli[riga].blocco);
    });
    connect(this, &FinestraGuida::collegamentoEsterno, this,
            [](const QUrl& u) { QDesktopServices::openUrl(u); });

    // The pictures are found beside the guide, relative to it.
    m_testo->setSource(QUrl::fromLocalFile(QDir(cartella).absoluteFilePath(FILE_GUIDA)),
                       QTextDocument::MarkdownResource);
    limitaImmagini();
    riempiIndice();

    // As large as a reading needs, within the screen (a 1024 x 600 netbook included).
    // Centred on the screen, not over the main window: over a tall main window on a short
    // screen the title bar would open above the top edge, out of reach.
    QSize misura(900, 680);
    if (const QScreen* schermo =
            proprietario ? proprietario->screen() : QGuiApplication::primaryScreen()) {
        const QRect disponibile = schermo->availableGeometry();
        // On a free area of 1024 by 600 the limit is 922 by 540, so the window becomes 900 by 540.
        misura = misura.boundedTo(disponibile.size() * 9 / 10);
        move(disponibile.center() - QPoint(misura.width() / 2, misura.height() / 2));
    }
    resize(misura);
    m_indice->setMinimumWidth(fontMetrics().horizontalAdvance(u'M') * 12);
    divisore->setSizes({misura.width() * 3 / 10, misura.width() * 7 / 10});
    m_cerca->setFocus();
}

// Clears and fills m_titoli and the list together, one entry for each row, which the lookups by
// row rely on. Level 0 marks a block that is no heading; levels 1 and 2 get no indent, level 3
// gets four spaces.
void FinestraGuida::riempiIndice() {
    m_titoli.clear();
    m_indice->clear();
    for (QTextBlock b = m_testo->document()->begin(); b.isValid(); b = b.next()) {
        const int livello = b.blockFormat().headingLevel();
        if (livello < 1 || livello > 3)
            continue;
        m_titoli.append({ancoraDelTitolo(b.text()), b.blockNumber()});
        // The title of the whole guide heads the list; chapters under it, sections indented.
        const QString rientro(std::max(0, livello - 2) * 4, u' ');
        m_indice->addItem(rientro + b.text());
    }
}

// Changes formats in place, block by block: first the spacing, then the size of pictures over the
// limit. Narrower pictures, and files whose size cannot be read, keep their format.
void FinestraGuida::limitaImmagini() {
    QTextCursor cursore(m_testo->document());
    const qreal respiro = fontMetrics().height() * 0.5;
    for (QTextBlock b = m_testo->document()->begin(); b.isValid(); b = b.next()) {
        // Markdown's paragraphs come without a gap between them: half a line each.
        if (b.blockFormat().bottomMargin() < respiro) {
            QTextBlockFormat formato = b.blockFormat();
            formato.setBottomMargin(respiro);
            cursore.setPosition(b.position());
            cursore.setBlockFormat(formato);
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || !f.charFormat().isImageFormat())
                continue;
            QTextImageFormat immagine = f.charFormat().toImageFormat();
            const QString file =
                QUrl(m_testo->source()).resolved(QUrl(immagine.name())).toLocalFile();
            const QSize naturale = QImageReader(file).size();
            if (!naturale.isValid() || naturale.width() <= LARGHEZZA_IMMAGINI)
                continue;
            immagine.setWidth(LARGHEZZA_IMMAGINI);
            // Keeps the proportions: 1120 by 700 becomes 560 by 350. Working in qreal avoids an
            // integer division cutting the result.
            immagine.setHeight(qreal(naturale.height()) * LARGHEZZA_IMMAGINI / naturale.width());
            // Selects exactly the picture's fragment, so the new format touches no text beside it.
            cursore.setPosition(f.position());
            cursore.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            cursore.setCharFormat(immagine);
        }
    }
}

// Goes to a block by its number, as stored in m_titoli; a number the document lacks is ignored.
// Moving the cursor alone would scroll just far enough to show the block, so the scroll bar then
// brings its top to the top of the view, as far as the bar's range allows.
void FinestraGuida::mostraBlocco(int numero) {
    const QTextBlock b = m_testo->document()->findBlockByNumber(numero);
    if (!b.isValid())
        return;
    m_testo->setTextCursor(QTextCursor(b));
    const QRectF r = m_testo->document()->documentLayout()->blockBoundingRect(b);
    m_testo->verticalScrollBar()->setValue(int(r.top()));
}

// Compares anchors exactly; with two equal titles the first wins. When the row is already current,
// setCurrentRow() would emit no change signal, so the block is shown directly: this brings the
// reader back after scrolling away.
bool FinestraGuida::vaiA(const QString& ancora) {
    for (qsizetype i = 0; i < m_titoli.size(); ++i) {
        if (m_titoli[i].ancora == ancora) {
            // The contents list follows, and moving it shows the section.
            if (m_indice->currentRow() == i)
                mostraBlocco(m_titoli[i].blocco);
            else
                m_indice->setCurrentRow(int(i));
            return true;
        }
    }
    return false;
}

// Takes the text position 4 pixels inside the view's top left corner; the block number compares
// directly with those in m_titoli.
int FinestraGuida::rigaInVista() const {
    return m_testo->cursorForPosition(QPoint(4, 4)).blockNumber();
}

// Resolves the link against the guide's address, then compares the two without their fragments:
// equal means a place in this guide. A link to the guide with no fragment does nothing.
void FinestraGuida::apriCollegamento(const QUrl& indirizzo) {
    const QUrl guida = m_testo->source();
    const QUrl assoluto = guida.resolved(indirizzo);
    // A section of this guide, written "#stampare" or "guida.md#stampare".
    if (assoluto.adjusted(QUrl::RemoveFragment) == guida.adjusted(QUrl::RemoveFragment)) {
        // vaiA() knows only headings of levels 1 to 3; other anchors are left to the text view.
        if (indirizzo.hasFragment() && !vaiA(indirizzo.fragment()))
            m_testo->scrollToAnchor(indirizzo.fragment());
        return;
    }
    emit collegamentoEsterno(assoluto);
}

// Finds the next or previous match and selects it. The search ignores case and accepts parts of
// words, so "stampa" is also found in "Stampare". An empty field only clears the earlier message.
void FinestraGuida::cerca(bool indietro) {
    const QString parola = m_cerca->text().trimmed();
    m_esito->clear();
    if (parola.isEmpty())
        return;
    const QTextDocument::FindFlags verso =
        indietro ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // Starts after the selection going forward and before it going backward, so the match selected
    // last time is passed over and repeated presses move on.
    QTextCursor trovato = m_testo->document()->find(parola, m_testo->textCursor(), verso);
    if (trovato.isNull()) {
        // Past the end (or the start): once more from the other end.
        QTextCursor capo(m_testo->document());
        if (indietro)
            capo.movePosition(QTextCursor::End);
        trovato = m_testo->document()->find(parola, capo, verso);
        if (!trovato.isNull())
            m_esito->setText(indietro ? QStringLiteral("Ricerca ripresa dalla fine della guida.")
                                      : QStringLiteral("Ricerca ripresa dall'inizio della guida."));
    }
    if (trovato.isNull()) {
        m_esito->setText(QStringLiteral("«%1» non compare nella guida.").arg(parola));
        return;
    }
    m_testo->setTextCursor(trovato);
    m_testo->ensureCursorVisible();
}
