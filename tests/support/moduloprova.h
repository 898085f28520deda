#pragma once

#include "archives/archivi_ui.h"
#include "archives/archivio.h"
#include "finestraprova.h"
#include "slip/cercacap_ui.h"
#include "slip/frminf.h"
#include "slip/importo_ui.h"
#include "storage/comuni.h"
#include "storage/contatori.h"
#include "storage/percorsi.h"
#include "ui/dialoghi.h"

#include <QLabel>

// The slip form alone, as start-up leaves it in the current data folder (municipality table,
// archive counters, lists) and shown, with what works on the form alone wired to the given
// dialogs: the amount in words, "Calcolo CAP" and the archive lists. A test of one feature
// needs no main window: it wires that feature itself, or calls the feature's command the menu
// would call. Menu wiring is tested on the main window; the save buttons are wired as the main
// window wires them.
struct ModuloProva {
    QLabel stato; // the main window's status strip
    FrmINF inf{&stato};

    explicit ModuloProva(Dialoghi& d) {
        nEsecutori = nIntestati = nCausali = 0;
        (void)caricaComuni();
        avviaArchivi();
        inf.impostaBeep([&d] { d.beep(); });
        collegaImporto(inf, d);
        collegaCercaCap(inf);
        collegaArchivi(inf);
        QObject::connect(&inf, &FrmINF::salvaRichiesto, &inf,
                         [this, &d](Archivio a) { salvaDalBottone(inf, d, a); });
        inf.carica({caricaProvince, {}, caricaElenchi});
        inf.show();
    }
};
