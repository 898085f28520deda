#include "app/applicazione.h"
#include "app/frmmdi.h"
#include "ui/dialoghiqt.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    preparaApplicazione(app);
    DialoghiQt dialoghi;
    FrmMDI finestra(dialoghi);
    if (!finestra.avvia())
        return 1;
    return app.exec();
}
