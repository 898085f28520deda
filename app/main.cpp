#include "app/dialoghiqt.h"
#include "app/frmmdi.h"
#include "app/traduzioni.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvessi"));
    installaTraduzioni(app);
    DialoghiQt dialoghi;
    FrmMDI finestra(dialoghi);
    QApplication::setWindowIcon(finestra.windowIcon());
    if (!finestra.avvia())
        return 1;
    return app.exec();
}
