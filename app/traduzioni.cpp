#include "app/traduzioni.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installaTraduzioni(QCoreApplication& app) {
    // The interface is Italian whatever the user's locale: numbers and dates in the dialogs too.
    const QLocale italiano(QLocale::Italian, QLocale::Italy);
    QLocale::setDefault(italiano);
    auto* traduttore = new QTranslator(&app);
    const bool diQt = traduttore->load(italiano, QStringLiteral("qtbase"), QStringLiteral("_"),
                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (diQt)
        QCoreApplication::installTranslator(traduttore);
    else
        delete traduttore;
    // Ours after Qt's, and so asked first: it holds only texts of Qt's dialogs that Qt's
    // catalogue lacks (the printer dialog's duplex and page options).
    auto* aggiunte = new QTranslator(&app);
    if (aggiunte->load(QStringLiteral(":/traduzioni/qt_aggiunte_it.qm")))
        QCoreApplication::installTranslator(aggiunte);
    else
        delete aggiunte;
    return diQt;
}
