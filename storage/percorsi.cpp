/*
 * Builds data file paths by prefixing one shared folder, which must be set first.
 */
#include "storage/percorsi.h"

#include <QDir>

namespace {
// Empty until set: percorsoFile("/lista") would then give "/lista", under the root.
QString g_percorsoDati;
}

void fissaPercorsoDati() {
    g_percorsoDati = QDir::currentPath();
}

void impostaPercorsoDati(const QString& cartella) {
    g_percorsoDati = cartella;
}

const QString& percorsoDati() {
    return g_percorsoDati;
}

QString percorsoFile(const QString& nomeFile) {
    return g_percorsoDati + nomeFile;
}
