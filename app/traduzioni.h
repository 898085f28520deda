#pragma once

class QCoreApplication;

// Puts Qt's own texts (Yes/No buttons, file and print dialogs) in Italian, from the Qt
// translations installed with the system, and the few texts of Qt's printer dialogs that those
// lack from the program's own catalogue. False when Qt's are not installed: the program then
// works with Qt's English texts.
bool installaTraduzioni(QCoreApplication& app);
