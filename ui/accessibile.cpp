#include "ui/accessibile.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <algorithm>

namespace {

// The mark esponiTesto leaves on a label, which the factory below looks for.
constexpr char marca[] = "tarvessi_testoAccessibile";

// A label of one line read as a text: name as given, role label, description and text both the
// label's text, taken as it stands at each question (there is no copy to keep up to date).
class TestoEtichetta : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TestoEtichetta(QLabel* l) : QAccessibleWidget(l, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType tipo) override {
        if (tipo == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(tipo);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description)
            return testo();
        return QAccessibleWidget::text(t);
    }

    QString text(int inizio, int fine) const override {
        const QString t = testo();
        inizio = std::clamp(inizio, 0, int(t.size()));
        fine = fine < 0 ? int(t.size()) : std::clamp(fine, inizio, int(t.size()));
        return t.mid(inizio, fine - inizio);
    }
    int characterCount() const override { return int(testo().size()); }

    // Where each character stands on the screen, so that a screen reader's review of the window
    // finds the text where the eye finds it.
    QRect characterRect(int posizione) const override {
        const QString t = testo();
        if (posizione < 0 || posizione >= t.size())
            return {};
        const QRect riga = rigaDiTesto();
        const QFontMetrics fm(etichetta()->font());
        const QRect r(riga.x() + fm.horizontalAdvance(t.left(posizione)), riga.y(),
                      fm.horizontalAdvance(t.mid(posizione, 1)), riga.height());
        return QRect(etichetta()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& punto) const override {
        const QPoint qui = etichetta()->mapFromGlobal(punto);
        const QRect riga = rigaDiTesto();
        if (!riga.contains(qui))
            return -1;
        const QString t = testo();
        const QFontMetrics fm(etichetta()->font());
        for (int i = 0; i < t.size(); ++i)
            if (qui.x() < riga.x() + fm.horizontalAdvance(t.left(i + 1)))
                return i;
        return -1;
    }

    // Nothing to select and no caret: the text is read, never edited.
    void selection(int, int* inizio, int* fine) const override { *inizio = *fine = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QString attributes(int posizione, int* inizio, int* fine) const override {
        *inizio = *fine = posizione;
        return {};
    }

private:
    QLabel* etichetta() const { return static_cast<QLabel*>(widget()); }
    QString testo() const { return etichetta()->text(); }
    // The line the text takes inside the label, placed by the label's alignment.
    QRect rigaDiTesto() const {
        const QLabel* l = etichetta();
        const QFontMetrics fm(l->font());
        const QSize misura(fm.horizontalAdvance(testo()), fm.height());
        return QStyle::alignedRect(l->layoutDirection(), l->alignment(), misura, l->contentsRect());
    }
};

class AvvisoAccessibile : public QAccessibleWidget {
public:
    explicit AvvisoAccessibile(QWidget* w) : QAccessibleWidget(w, QAccessible::Notification) {}
};

QAccessibleInterface* fabbrica(const QString&, QObject* oggetto) {
    if (auto* annuncio = dynamic_cast<Annuncio*>(oggetto))
        return new AvvisoAccessibile(annuncio);
    auto* l = qobject_cast<QLabel*>(oggetto);
    if (l && l->property(marca).toBool())
        return new TestoEtichetta(l);
    return nullptr;
}

void installaFabbrica() {
    static const bool installata = [] {
        QAccessible::installFactory(&fabbrica);
        return true;
    }();
    Q_UNUSED(installata);
}

// Qt keeps the interface it made for an object until the object goes: one made before the
// object became ours (by an event sent while it was built, or an assistive technology that
// asked) would hide the factory's.
template <typename Nostra> void dimenticaInterfacciaVecchia(QObject* oggetto) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(oggetto);
    if (i && !dynamic_cast<Nostra*>(i))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
}

} // namespace

namespace accessibile {

void esponiTesto(QLabel* etichetta) {
    installaFabbrica();
    etichetta->setProperty(marca, true);
    dimenticaInterfacciaVecchia<TestoEtichetta>(etichetta);
}

void cambiaTesto(QLabel* etichetta, const QString& testo) {
    const QString prima = etichetta->text();
    if (prima == testo)
        return;
    etichetta->setText(testo);
    if (!etichetta->property(marca).toBool())
        return;
    QAccessibleEvent descrizione(etichetta, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&descrizione);
    QAccessibleTextUpdateEvent cambio(etichetta, 0, prima, testo);
    QAccessible::updateAccessibility(&cambio);
}

} // namespace accessibile

Annuncio::Annuncio(QWidget* genitore) : QWidget(genitore) {
    installaFabbrica();
    dimenticaInterfacciaVecchia<AvvisoAccessibile>(this);
    setObjectName(QStringLiteral("annuncio"));
    setGeometry(0, 0, 1, 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void Annuncio::annuncia(const QString& testo) {
    hide();
    setAccessibleName(testo);
    show();
}
