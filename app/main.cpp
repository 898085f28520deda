#include "app/dialoghiqt.h"
#include "app/frmmdi.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    DialoghiQt dialoghi;
    FrmMDI finestra(dialoghi);
    if (!finestra.avvia())
        return 1;
    finestra.show();
    return app.exec();
}
