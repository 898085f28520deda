#include "app/applicazione.h"

#include "app/traduzioni.h"
#include "resources/risorse.h"
#include "ui/stile.h"

#include <QApplication>
#include <QIcon>

void preparaApplicazione(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Tarvessi"));
    installaTraduzioni(app);
    // The forms' font for menus and Qt's dialogs too, as on the platform the layout comes from;
    // each further family or size would also cost start-up time.
    QApplication::setFont(stile::carattere());
    QApplication::setWindowIcon(QIcon(immagineIcona()));
}
