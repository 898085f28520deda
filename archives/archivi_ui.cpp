#include "archives/archivi_ui.h"

#include "archives/elenco.h"
#include "slip/frminf.h"
#include "storage/codifica.h"
#include "storage/ordinealfabetico.h"
#include "ui/dialoghi.h"

#include <QListView>
#include <algorithm>

namespace {

const QString CONFERMA_SOSTITUZIONE = QStringLiteral("Conferma di sostituzione");
const QString CONFERMA_CANCELLAZIONE = QStringLiteral("Conferma di cancellazione");
const QString CANCELLA_ELENCO = QStringLiteral("Sei sicuro di voler cancellare l'intero elenco?");

const QString NON_SALVATO =
    QStringLiteral("I dati non sono stati salvati: non è stato possibile scrivere l'archivio o "
                   "il file dei contatori. L'elenco è rimasto com'era.");
// Before anything is written the counter is read again; when it cannot be trusted nothing is.
const QString NON_SALVATO_NULLA_CAMBIATO =
    QStringLiteral("I dati non sono stati salvati e nessun file è stato modificato.");
const QString NON_CANCELLATA_NULLA_CAMBIATO =
    QStringLiteral("La voce non è stata cancellata e nessun file è stato modificato.");
const QString ELENCO_PIENO =
    QStringLiteral("L'elenco contiene già %1 voci, il massimo possibile: per inserirne una "
                   "nuova bisogna prima cancellarne un'altra.")
        .arg(MAX_VOCI);
const QString NON_CANCELLATA =
    QStringLiteral("La voce non è stata cancellata: non è stato possibile riscrivere l'archivio "
                   "o il file dei contatori. L'elenco è rimasto com'era.");
const QString CANCELLATA_IN_PARTE = QStringLiteral(
    "La voce è stata cancellata dall'archivio, ma non è stato possibile aggiornare il file dei "
    "contatori \"impost\": alla prossima apertura l'elenco potrebbe mostrare una riga vuota.");
const QString ELENCO_NON_CANCELLATO =
    QStringLiteral("L'elenco non è stato cancellato: non è stato possibile eliminare l'archivio "
                   "o aggiornare il file dei contatori. L'elenco è rimasto com'era.");
const QString ELENCO_CANCELLATO_IN_PARTE =
    QStringLiteral("L'elenco è stato svuotato, ma non è stato possibile eliminare il file "
                   "dell'archivio.");

QString conMotivo(const QString& messaggio, const QString& motivo) {
    return motivo.isEmpty() ? messaggio : messaggio + QStringLiteral("\n\n") + motivo;
}

// The counter as "impost" holds it now, before a save or a deletion decides anything from it.
// If it moved (another program wrote the archive) the list is filled again from the file, so
// that what the user sees is what the operation works on. False, with the reason shown, when
// the counter cannot be trusted.
bool contatoreAggiornato(FrmINF& inf, Dialoghi& dialoghi, const DescrizioneArchivio& d,
                         const QString& rifiuto) {
    bool cambiato = false;
    if (Esito e = rileggiContatore(d, cambiato); !e) {
        dialoghi.avviso(conMotivo(rifiuto, e.motivo));
        return false;
    }
    if (cambiato)
        ricaricaElenco(inf, d.archivio);
    return true;
}

void salva(FrmINF& inf, Dialoghi& dialoghi, const DescrizioneArchivio& d, bool mostraConfronti) {
    const Versamento v = inf.versamento();
    if (v[d.obbligatorio].isEmpty()) {
        dialoghi.avviso(d.mancaPerSalvare);
        return;
    }
    if (!contatoreAggiornato(inf, dialoghi, d, NON_SALVATO_NULLA_CAMBIATO))
        return;

    std::function<void(const QByteArray&)> confronto;
    if (mostraConfronti) {
        const auto campo = std::find_if(d.campi.begin(), d.campi.end(),
                                        [&d](const auto& c) { return c.campo == d.obbligatorio; });
        confronto = [&dialoghi, &v, &d, campo](const QByteArray& record) {
            const QString titolo = QStringLiteral("Tarvessi");
            dialoghi.avviso(leggiTesto(record, campo->posizione, campo->larghezza), titolo);
            dialoghi.avviso(v[d.obbligatorio], titolo);
        };
    }
    Ricerca ricerca;
    if (Esito e = cerca(d, v, ricerca, confronto); !e) {
        dialoghi.avviso(conMotivo(NON_SALVATO, e.motivo));
        return;
    }

    if (ricerca.posizione > 0) {
        if (!dialoghi.domanda(d.domandaSostituzione, CONFERMA_SOSTITUZIONE))
            return;
        if (Esito e = sostituisci(d, ricerca.posizione, v); !e)
            dialoghi.avviso(conMotivo(NON_SALVATO, e.motivo));
        return;
    }

    if (contatore(d) >= MAX_VOCI) {
        dialoghi.avviso(ELENCO_PIENO);
        return;
    }
    const bool eraVuoto = contatore(d) <= 0;
    if (Esito e = aggiungi(d, v); !e) {
        dialoghi.avviso(conMotivo(NON_SALVATO, e.motivo));
        return;
    }
    ElencoArchivio* elenco = modelloDi(inf, d.archivio);
    if (eraVuoto)
        elenco->svuota(); // the placeholder goes
    elenco->aggiungiRecord(componiRecord(d, v));
}

// After a deletion the list loses the entry's item. Dropping that one item gives the same list
// as reading the archive again (each item is its record's text) and keeps the user's place in
// a long list; if the list did not match the archive before, it is rebuilt from the records.
void aggiornaDopoCancellazione(ElencoArchivio* elenco, const DescrizioneArchivio& d,
                               const Ricerca& ricerca) {
    if (contatore(d) <= 0) {
        elenco->mostraSegnaposto();
        return;
    }
    // In record order the entry's item is on the row of its record.
    const int riga = d.ordinato ? -1 : ricerca.posizione - 1;
    if (elenco->rowCount() == ricerca.letti &&
        elenco->togliRecord(recordDi(d, ricerca.blocco, ricerca.posizione), riga))
        return;
    elenco->riempiDaBlocco(ricerca.blocco, ricerca.letti, ricerca.posizione);
}

// After a deletion no entry is selected: the view would otherwise select the neighbour of the
// deleted item, which the slip does not show.
void nessunaSelezione(QAbstractItemView* l) {
    l->selectionModel()->clear();
}

void cancella(FrmINF& inf, Dialoghi& dialoghi, const DescrizioneArchivio& d) {
    const Versamento v = inf.versamento();
    if (v[d.obbligatorio].isEmpty()) {
        dialoghi.avviso(d.mancaPerCancellare);
        return;
    }
    if (!contatoreAggiornato(inf, dialoghi, d, NON_CANCELLATA_NULLA_CAMBIATO))
        return;
    if (contatore(d) <= 0) {
        dialoghi.avviso(d.archivioVuoto);
        return;
    }
    if (!dialoghi.domanda(d.domandaCancellazione, CONFERMA_CANCELLAZIONE))
        return;

    Ricerca ricerca;
    if (Esito e = cerca(d, v, ricerca); !e) {
        dialoghi.avviso(conMotivo(NON_CANCELLATA, e.motivo));
        return;
    }
    if (ricerca.posizione == 0) {
        dialoghi.avviso(d.maiSalvato);
        return;
    }
    const EsitoCancellazione esito = cancellaVoce(d, ricerca);
    if (esito.stato == EsitoCancellazione::nonFatta) {
        dialoghi.avviso(conMotivo(NON_CANCELLATA, esito.motivo));
        return;
    }
    aggiornaDopoCancellazione(modelloDi(inf, d.archivio), d, ricerca);
    nessunaSelezione(elencoDi(inf, d.archivio));
    if (esito.stato == EsitoCancellazione::fattaInParte)
        dialoghi.avviso(conMotivo(CANCELLATA_IN_PARTE, esito.motivo));
}

} // namespace

QListView* elencoDi(FrmINF& inf, Archivio archivio) {
    return inf.elenco(archivio);
}

void salvaEsecutore(FrmINF& inf, Dialoghi& dialoghi) {
    salva(inf, dialoghi, descrizione(Archivio::esecutori), false);
}

void salvaIntestato(FrmINF& inf, Dialoghi& dialoghi, bool dalBottone) {
    salva(inf, dialoghi, descrizione(Archivio::intestati), dalBottone);
}

void salvaCausale(FrmINF& inf, Dialoghi& dialoghi) {
    salva(inf, dialoghi, descrizione(Archivio::causali), false);
}

void salvaDalBottone(FrmINF& inf, Dialoghi& dialoghi, Archivio archivio) {
    salva(inf, dialoghi, descrizione(archivio), archivio == Archivio::intestati);
}

void cancellaEsecutore(FrmINF& inf, Dialoghi& dialoghi) {
    cancella(inf, dialoghi, descrizione(Archivio::esecutori));
}

void cancellaIntestato(FrmINF& inf, Dialoghi& dialoghi) {
    cancella(inf, dialoghi, descrizione(Archivio::intestati));
}

void cancellaCausale(FrmINF& inf, Dialoghi& dialoghi) {
    cancella(inf, dialoghi, descrizione(Archivio::causali));
}

void cancellaElenco(FrmINF& inf, Dialoghi& dialoghi, Archivio archivio) {
    const DescrizioneArchivio& d = descrizione(archivio);
    // Enter must not wipe a whole list: the careful answer is the default one.
    if (!dialoghi.domanda(CANCELLA_ELENCO, CONFERMA_CANCELLAZIONE, Dialoghi::Predefinita::no))
        return;
    const EsitoCancellazione esito = cancellaArchivio(d);
    switch (esito.stato) {
    case EsitoCancellazione::nienteDaFare:
        return;
    case EsitoCancellazione::nonFatta:
        dialoghi.avviso(conMotivo(ELENCO_NON_CANCELLATO, esito.motivo));
        return;
    case EsitoCancellazione::fatta:
        modelloDi(inf, archivio)->mostraSegnaposto();
        nessunaSelezione(elencoDi(inf, archivio));
        return;
    case EsitoCancellazione::fattaInParte:
        modelloDi(inf, archivio)->mostraSegnaposto();
        nessunaSelezione(elencoDi(inf, archivio));
        dialoghi.avviso(conMotivo(ELENCO_CANCELLATO_IN_PARTE, esito.motivo));
        return;
    }
}

void selezionaVoce(FrmINF& inf, Archivio archivio, const QString& testo) {
    const DescrizioneArchivio& d = descrizione(archivio);
    QByteArray record;
    // A selection shows no message: an archive that cannot be read simply fills nothing.
    if (!trovaVoce(d, testo, record) || record.isEmpty())
        return;
    for (const CampoArchivio& c : d.campi)
        inf.impostaCampo(c.campo, valoreCampo(record, c));
}

ElencoArchivio* modelloDi(FrmINF& inf, Archivio archivio) {
    QListView* l = elencoDi(inf, archivio);
    auto* elenco = qobject_cast<ElencoArchivio*>(l->model());
    if (!elenco) {
        elenco = new ElencoArchivio(descrizione(archivio), l);
        l->setModel(elenco);
    }
    return elenco;
}

void ricaricaElenco(FrmINF& inf, Archivio archivio) {
    // An archive that cannot be read leaves its list empty, without a message.
    (void)modelloDi(inf, archivio)->carica();
}

void caricaElenchi(FrmINF& inf) {
    for (Archivio a : tuttiGliArchivi())
        ricaricaElenco(inf, a);
}

void collegaArchivi(FrmINF& inf) {
    FrmINF* f = &inf;
    for (Archivio a : tuttiGliArchivi()) {
        QListView* l = elencoDi(inf, a);
        modelloDi(inf, a); // the view gets its model before the first fill
        // Every item is one line of plain text: with uniform sizes the view lays out a list of
        // thousands of entries without measuring each one.
        l->setUniformItemSizes(true);
        const auto scelta = [f, a](const QModelIndex& voce) {
            if (voce.isValid())
                selezionaVoce(*f, a, voce.data().toString());
        };
        // A click selects; Enter (or a double click) on the current item does the same from the
        // keyboard.
        QObject::connect(l, &QAbstractItemView::clicked, f, scelta);
        QObject::connect(l, &QAbstractItemView::activated, f, scelta);
    }
}
