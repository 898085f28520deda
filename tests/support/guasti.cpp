#include "guasti.h"

#include <array>
#include <vector>

namespace {

struct Guasto {
    OperazioneDisco op;
    int volta; // counted in calls of its kind since the last togliGuasti()
    int codice;
    bool sempre;
};

struct Guasti {
    std::vector<Guasto> armati;
    std::array<int, NUM_OPERAZIONI_DISCO> eseguite{};
    SondaDisco sonda;
};

// Installed in the seam on first use and left there: with nothing armed it lets every call go,
// as the program's empty seam does. Never destroyed: a file may still be written while the
// statics are torn down at exit. The probe counts the call and returns the errno value it must
// fail with, or 0.
Guasti& guasti() {
    static Guasti* g = [] {
        auto* nuovi = new Guasti;
        impostaSondaDisco([nuovi](OperazioneDisco op, const QString& percorso) {
            const int n = ++nuovi->eseguite[static_cast<std::size_t>(op)];
            for (const Guasto& a : nuovi->armati)
                if (a.op == op && (n == a.volta || (a.sempre && n > a.volta)))
                    return a.codice;
            return nuovi->sonda ? nuovi->sonda(op, percorso) : 0;
        });
        return nuovi;
    }();
    return *g;
}

} // namespace

void iniettaGuasto(OperazioneDisco op, int volta, int codice, bool sempre) {
    Guasti& g = guasti();
    g.armati.push_back({op, g.eseguite[static_cast<std::size_t>(op)] + volta, codice, sempre});
}

void impostaSonda(SondaDisco sonda) {
    guasti().sonda = std::move(sonda);
}

void togliGuasti() {
    Guasti& g = guasti();
    g.armati.clear();
    g.eseguite.fill(0);
    g.sonda = {};
}

int operazioniEseguite(OperazioneDisco op) {
    return guasti().eseguite[static_cast<std::size_t>(op)];
}
