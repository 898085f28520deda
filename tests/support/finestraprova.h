#pragma once

// The main window's parts as the tests reach them: by object name, as a person finds them by
// their text. A name that is not there ends the test run at once, naming it.

#include "slip/frminf.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

namespace finestraprova {
template <typename T> T* parte(const QWidget& finestra, const char* nome) {
    T* trovata = finestra.findChild<T*>(QString::fromLatin1(nome));
    if (!trovata)
        qFatal("nella finestra manca %s", nome);
    return trovata;
}
} // namespace finestraprova

// A control of the slip form by its object name, as a person finds it by its place: the edit box
// "Text6", the label "Label15", the button "Command3", the list "lstElenco2".
template <typename T> T* controllo(const QWidget& modulo, const char* nome) {
    return finestraprova::parte<T>(modulo, nome);
}

// Several controls of the slip form by their object names, in the order given.
inline QList<QWidget*> controlliDi(const QWidget& modulo, const QList<const char*>& nomi) {
    QList<QWidget*> trovati;
    for (const char* nome : nomi)
        trovati << controllo<QWidget>(modulo, nome);
    return trovati;
}

// The slip form's tab order.
inline const QList<const char*> ORDINE_TAB = {
    "Text6",    "Text1",    "Text2",    "Text3",     "Text4",      "Text5",
    "Text7",    "Text8",    "Text9",    "Text10",    "Text11",     "Picture1",
    "Picture2", "Command3", "Combo3",   "Combo2",    "Command1",   "Command2",
    "Command4", "Command5", "Command6", "lstElenco", "lstElenco2", "lstElenco3"};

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
