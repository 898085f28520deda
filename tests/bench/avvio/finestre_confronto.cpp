// The anchors of bench_avvio, a program linked with Qt Widgets alone, as any small Qt program:
//   finestre_confronto --nudo [--inventario]      a bare window
//   finestre_confronto --semplice [--inventario]  Tarvessi's main window without Tarvessi
//   finestre_confronto --semplice --caratteri F1|F2|… [--inventario]
//                                                 the same, its widgets in the fonts given
//                                                 (QFont::toString(), as bench_avvio reads them
//                                                 off Tarvessi's window), each widget in turn
// Each reports like Tarvessi's own start-up in bench_avvio (misuraavvio.h).

#include "misuraavvio.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using misuraavvio::esegui;

namespace {

int figlioNudo(QApplication& app, bool soloInventario) {
    QWidget w;
    w.resize(1011, 740);
    w.show();
    return esegui(app, w, soloInventario);
}

// Tarvessi's main window without Tarvessi: the same kinds of widgets in the same numbers and
// about the same places and sizes, in the application's one font, with no picture and no data.
class FinestraSemplice : public QMainWindow {
public:
    FinestraSemplice() {
        const QStringList menu[] = {
            {"Nuovo", "Carica", "Salva", "-", "Imposta", "Stampa 1", "Stampa 2", "-", "Esci"},
            {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
            {"Informazioni"}};
        QMenu* primo = nullptr;
        for (const QStringList& voci : menu) {
            QMenu* m = menuBar()->addMenu(voci.first());
            for (const QString& v : voci)
                v == "-" ? m->addSeparator() : m->addAction(v);
            primo = primo ? primo : m;
        }
        // The submenus of the print and list commands, two items each.
        for (int i = 0; i < 5; ++i) {
            QMenu* sotto = primo->addMenu(QStringLiteral("Sottomenu"));
            sotto->addAction(QStringLiteral("Uno"));
            sotto->addAction(QStringLiteral("Due"));
        }
        auto* centro = new QWidget(this);
        auto* colonna = new QVBoxLayout(centro);
        colonna->setContentsMargins(0, 0, 0, 0);
        colonna->setSpacing(0);
        auto* area = new QMdiArea(centro);
        colonna->addWidget(area, 1);
        auto* striscia = new QWidget(centro);
        striscia->setFixedHeight(20);
        new QLabel(QStringLiteral("Stato"), striscia);
        colonna->addWidget(striscia);
        setCentralWidget(centro);

        auto* modulo = new QWidget;
        auto* cornice = new QFrame(modulo);
        cornice->setGeometry(8, 16, 625, 617);
        cornice->setFrameStyle(QFrame::Box | QFrame::Sunken);
        auto etichetta = [](QWidget* dove, int x, int y, int l, int a) {
            auto* e = new QLabel(QStringLiteral("Etichetta"), dove);
            e->setGeometry(x, y, l, a);
        };
        for (int i = 0; i < 4; ++i) // icon, two titles, banner
            etichetta(cornice, 8 + i * 120, 16, 110, 33);
        auto* bollettino = new QLabel(cornice);
        bollettino->setGeometry(8, 104, 529, 369);
        for (int i = 0; i < 12; ++i)
            etichetta(bollettino, 10 + (i % 3) * 170, 20 + (i / 3) * 80, 160, 17);
        for (int i = 0; i < 11; ++i) {
            auto* t = new QLineEdit(bollettino);
            t->setGeometry(10 + (i % 3) * 170, 40 + (i / 3) * 80, 160, 19);
            t->setVisible(i == 0);
        }
        for (int i = 0; i < 6; ++i)
            (new QPushButton(QStringLiteral("Bottone"), cornice))
                ->setGeometry(544, 104 + i * 56, 73, 49);
        for (int i = 0; i < 3; ++i) {
            etichetta(cornice, 232 + (i > 0) * 216, 480 + i * 40, 105, 17);
            (new QListView(cornice))->setGeometry(232 + (i > 0) * 216, 496 + i * 40, 161, 56);
        }
        auto* gruppo = new QGroupBox(QStringLiteral("Gruppo"), cornice);
        gruppo->setGeometry(8, 496, 217, 105);
        for (int i = 0; i < 2; ++i) {
            etichetta(gruppo, 8, 24 + i * 24, 49, 17);
            auto* c = new QComboBox(gruppo);
            c->setGeometry(56, 24 + i * 40, 120 + i * 73, 21);
            c->view(); // its popup list, which Tarvessi's combo boxes make when they are filled
        }
        etichetta(modulo, 696, 0, 217, 17);
        // The widget that never shows and tells a screen reader what the status strip says.
        (new QWidget(modulo))->hide();
        auto* pannello = new QFrame(modulo);
        pannello->setGeometry(640, 16, 345, 617);
        pannello->setFrameStyle(QFrame::Box | QFrame::Sunken);
        auto* testi = new QVBoxLayout(pannello);
        for (int i = 0; i < 11; ++i) {
            auto* e = new QLabel(QStringLiteral("Testo di una riga o due, che va a capo."));
            e->setWordWrap(true);
            testi->addWidget(e);
        }
        // The form scrolls inside the window on a small screen.
        auto* scorrimento = new QScrollArea;
        scorrimento->setFrameShape(QFrame::NoFrame);
        modulo->setMinimumSize(985, 633);
        scorrimento->setWidget(modulo);
        scorrimento->setWidgetResizable(true);
        QMdiSubWindow* sotto = area->addSubWindow(scorrimento, Qt::FramelessWindowHint);
        sotto->setSystemMenu(nullptr);
        sotto->showMaximized();
        resize(1011, 740);
    }
};

int figlioSemplice(QApplication& app, const QString& caratteri, bool soloInventario) {
    QList<QFont> elenco;
    for (const QString& descrizione : caratteri.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        QFont c;
        c.fromString(descrizione);
        elenco << c;
    }
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    QApplication::setFont(elenco.isEmpty() ? f : elenco.front());
    FinestraSemplice w;
    if (!elenco.isEmpty()) {
        // The window and every widget under it in turn, so that each font is drawn with.
        QList<QWidget*> tutti = w.findChildren<QWidget*>();
        tutti.prepend(&w);
        for (qsizetype i = 0; i < tutti.size(); ++i)
            tutti[i]->setFont(elenco[i % elenco.size()]);
    }
    w.show();
    return esegui(app, w, soloInventario);
}

} // namespace

int main(int argc, char* argv[]) {
    const QByteArray modo = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QApplication app(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    const bool soloInventario = argomenti.contains(QStringLiteral("--inventario"));
    const qsizetype c = argomenti.indexOf(QStringLiteral("--caratteri"));
    const QString caratteri = c > 0 && c + 1 < argomenti.size() ? argomenti[c + 1] : QString();
    if (modo == "--nudo")
        return figlioNudo(app, soloInventario);
    if (modo == "--semplice")
        return figlioSemplice(app, caratteri, soloInventario);
    std::fprintf(
        stderr, "uso: finestre_confronto --nudo|--semplice [--caratteri F1|F2|…] [--inventario]\n");
    return 1;
}
