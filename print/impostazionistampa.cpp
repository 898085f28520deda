#include "print/impostazionistampa.h"

#include <QSettings>
#include <algorithm>

namespace impostazioniStampa {
namespace {
// The settings file is named here rather than by the application's names, so that it is the
// same file whatever program (the tests' included) reads it.
struct Impostazioni : QSettings {
    Impostazioni() : QSettings(QStringLiteral("tarvessi"), QStringLiteral("tarvessi")) {}
};

QString chiave(const Impaginazione& imp, const char* asse) {
    const QString nome = &imp == &impaginazioneDueRicevute() ? QStringLiteral("dueRicevute")
                                                             : QStringLiteral("unaRicevuta");
    return QStringLiteral("calibrazione/%1/%2").arg(nome, QLatin1String(asse));
}

int decimi(const QSettings& q, const QString& chiave) {
    bool ok = false;
    const int v = q.value(chiave, 0).toInt(&ok);
    return ok ? std::clamp(v, -MAX_DECIMI, MAX_DECIMI) : 0; // a hand-edited file stays in range
}
} // namespace

bool prestampato() {
    Impostazioni impostazioni;
    // Only a boolean turns it on: QVariant takes any other text ("forse") for true, and a value
    // that is not a boolean counts as the default, off.
    const QString valore =
        impostazioni.value(QStringLiteral("stampa/prestampato")).toString().trimmed().toLower();
    return valore == u"true" || valore == u"1";
}

void impostaPrestampato(bool attivo) {
    Impostazioni impostazioni;
    impostazioni.setValue(QStringLiteral("stampa/prestampato"), attivo);
}

Spostamento spostamento(const Impaginazione& imp) {
    Impostazioni impostazioni;
    return {decimi(impostazioni, chiave(imp, "orizzontale")),
            decimi(impostazioni, chiave(imp, "verticale"))};
}

void impostaSpostamento(const Impaginazione& imp, Spostamento s) {
    Impostazioni impostazioni;
    impostazioni.setValue(chiave(imp, "orizzontale"),
                          std::clamp(s.decimiX, -MAX_DECIMI, MAX_DECIMI));
    impostazioni.setValue(chiave(imp, "verticale"), std::clamp(s.decimiY, -MAX_DECIMI, MAX_DECIMI));
}

Modulo modulo(const Impaginazione& imp) {
    const Spostamento s = spostamento(imp);
    return {prestampato(), s.decimiX / 10.0, s.decimiY / 10.0};
}

} // namespace impostazioniStampa
