#pragma once

// The main window's parts as the tests reach them: by object name, as a person finds them by
// their text. A name that is not there ends the test run at once, naming it.

#include "slip/frminf.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace finestraprova {
template <typename T> T* parte(const QWidget& finestra, const char* nome) {
    T* trovata = finestra.findChild<T*>(QString::fromLatin1(nome));
    if (!trovata)
        qFatal("nella finestra manca %s", nome);
    return trovata;
}
} // namespace finestraprova

// A menu command ("mnufnuovo"), a menu ("mnuf"), the slip form, the status bar's label.
inline QAction* azioneMenu(const QWidget& finestra, const char* nome) {
    return finestraprova::parte<QAction>(finestra, nome);
}
inline QMenu* menuDi(const QWidget& finestra, const char* nome) {
    return finestraprova::parte<QMenu>(finestra, nome);
}
inline FrmINF* frmINF(const QWidget& finestra) {
    return finestraprova::parte<FrmINF>(finestra, "frmINF");
}
inline QLabel* etcStato(const QWidget& finestra) {
    return finestraprova::parte<QLabel>(finestra, "etcStato");
}
