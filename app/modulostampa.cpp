#include "app/modulostampa.h"

#include <QCoreApplication>
#include <QLibrary>

EntrataStampa caricaModuloStampa(QString& motivo) {
    // Only beside the program itself: never from a folder the environment names.
    QLibrary modulo(QCoreApplication::applicationDirPath() + QStringLiteral("/tarvessi-stampa"));
    // Every symbol now: a module that does not fit the program is refused here, with the reason,
    // instead of failing half-way through a print.
    modulo.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!modulo.load()) {
        motivo = modulo.errorString();
        return nullptr;
    }
    auto crea = reinterpret_cast<EntrataStampa>(modulo.resolve(NOME_ENTRATA_STAMPA));
    if (!crea)
        motivo = modulo.errorString();
    return crea;
}
