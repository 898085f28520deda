#pragma once

class QApplication;

// What every run of the program sets up before its first window: Qt's own texts in Italian,
// the forms' font for everything (menus and Qt's dialogs too), the icon.
void preparaApplicazione(QApplication& app);
