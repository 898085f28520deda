#pragma once

// What bench_avvio's start-ups share: each one watches its main window and reports when it is
// painted and when it is idle, or lists its widgets.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QMap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace misuraavvio {

inline double adessoMs(clockid_t orologio) {
    timespec t{};
    clock_gettime(orologio, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline long piccoMemoriaKb() {
    QFile stato(QStringLiteral("/proc/self/status"));
    if (!stato.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& riga : stato.readAll().split('\n'))
        if (riga.startsWith("VmHWM:"))
            return riga.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

// The widgets under `w`, by the Qt class each is (a class of the program counts as the Qt class
// it derives from), and how many of each.
inline QString inventario(QWidget* w) {
    QMap<QString, int> conta;
    QList<QWidget*> tutti = w->findChildren<QWidget*>();
    tutti.prepend(w);
    for (QWidget* figlio : tutti) {
        const QMetaObject* m = figlio->metaObject();
        while (m && !QByteArray(m->className()).startsWith('Q'))
            m = m->superClass();
        ++conta[QString::fromLatin1(m->className())];
    }
    QStringList righe;
    for (auto it = conta.cbegin(); it != conta.cend(); ++it)
        righe << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return righe.join(QLatin1Char(','));
}

// The fonts the window's widgets draw in, each once, in a stable order (QFont::toString()
// descriptions joined by '|'): what the plain window with the same fonts is given.
inline QString caratteri(QWidget* w) {
    QList<QWidget*> tutti = w->findChildren<QWidget*>();
    tutti.prepend(w);
    QStringList chiavi;
    for (QWidget* figlio : tutti)
        chiavi << figlio->font().toString();
    chiavi.sort();
    chiavi.removeDuplicates();
    return chiavi.join(QLatin1Char('|'));
}

// Watches the main window: the first paint pass over it, then the first moment the event loop
// is about to wait. Reports both (monotonic clock, ms), peak memory and processor time, then
// ends the process.
class Osservatore : public QObject {
public:
    Osservatore(QApplication& app, QWidget& w) : m_app(app), m_w(w) {
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (m_dipinto < 0 && e->type() == QEvent::Paint && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window() == &m_w && !m_inAttesa) {
            m_inAttesa = true;
            // The whole pass runs within this one event; the timer fires once it is done.
            QTimer::singleShot(0, this, [this] {
                m_dipinto = adessoMs(CLOCK_MONOTONIC);
                connect(QAbstractEventDispatcher::instance(),
                        &QAbstractEventDispatcher::aboutToBlock, this, [this] { fine(); });
            });
        }
        return false;
    }

private:
    void fine() {
        if (m_finito)
            return;
        m_finito = true;
        const double inattivo = adessoMs(CLOCK_MONOTONIC);
        std::printf("pronto %.3f %.3f %ld %.3f\n", m_dipinto, inattivo, piccoMemoriaKb(),
                    adessoMs(CLOCK_PROCESS_CPUTIME_ID));
        std::fflush(stdout);
        QTimer::singleShot(0, &m_app, [this] {
            m_w.close();
            m_app.quit();
        });
    }

    QApplication& m_app;
    QWidget& m_w;
    double m_dipinto = -1;
    bool m_inAttesa = false;
    bool m_finito = false;
};

inline int esegui(QApplication& app, QWidget& w, bool soloInventario) {
    if (soloInventario) {
        std::printf("%s\n%s\n", qPrintable(inventario(&w)), qPrintable(caratteri(&w)));
        return 0;
    }
    Osservatore o(app, w);
    return app.exec();
}

} // namespace misuraavvio
