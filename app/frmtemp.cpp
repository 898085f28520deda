/*
 * Shows a fixed-size wait window and gives it time to be painted before returning to a caller that
 * will then be busy. The constructor lays it out without a close button; mostra() must run before
 * the long work starts.
 */
#include "app/frmtemp.h"

#include "slip/campi.h"
#include "ui/stile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>

FrmTemp::FrmTemp() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmTemp"));
    setWindowTitle(QStringLiteral("Attendere"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(stile::carattere());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, stile::lilla);
    setPalette(pal);
    setAutoFillBackground(true);
    move(daTwip(5115), daTwip(3930));
    setFixedSize(daTwip(3750), daTwip(1170));

    Label1 = new QLabel(QStringLiteral("Un attimo di pazienza per il caricamento dei dati"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(rettangoloTwip(720, 240, 2475, 615));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setFont(stile::carattere(9.75));
}

void FrmTemp::mostra() {
    show();
    // The window system maps the window asynchronously; wait (briefly) until it may be drawn.
    QElapsedTimer attesa;
    attesa.start();
    // Ends as soon as the window is exposed, or after about 500 ms if that does not come, so
    // start-up goes on either way.
    while (!(windowHandle() && windowHandle()->isExposed()) && attesa.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    // repaint() draws at once, where update() would only queue a paint event.
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
