#include "print/dafoglio.h"

#include "print/stampa.h"
#include "slip/filtri.h"
#include "slip/importo.h"
#include "storage/codifica.h"
#include "storage/foglio.h"

#include <QHash>
#include <QLocale>
#include <QSet>

namespace {

// The sheet's columns: each a field, as long as the archive that keeps it (or the form's box)
// takes it, with the names an import of that archive takes and their short forms.
std::vector<CampoArchivio> costruisciColonne() {
    std::vector<CampoArchivio> colonne;
    for (Archivio a : tuttiGliArchivi())
        for (CampoArchivio c : descrizione(a).campi) {
            if (c.campo == Campo::intestato1)
                c.colonne.prepend(QStringLiteral("intestato"));
            if (c.campo == Campo::causale1)
                c.colonne.prepend(QStringLiteral("causale"));
            colonne.push_back(c);
        }
    // The amount has no archive: its length is ruled by its own checks below.
    colonne.push_back({Campo::importo, 0, int(MAX_CARATTERI_CAMPO), {QStringLiteral("importo")}});
    return colonne;
}

const std::vector<CampoArchivio>& colonneFoglio() {
    static const std::vector<CampoArchivio> colonne = costruisciColonne();
    return colonne;
}

// Why the amount cannot print, beyond what valoreNonAmmesso says of its characters.
QString motivoImportoFoglio(const QString& importo) {
    if (senzaSpazi(importo).isEmpty())
        return QStringLiteral("manca l'importo");
    if (QString m = motivoImporto(senzaSpazi(importo)); !m.isEmpty())
        return QStringLiteral("importo: «%1»: %2").arg(importo, m);
    if (convertiImporto(importo).troppoLungo)
        return QStringLiteral("importo: «%1» ha più di %2 cifre prima dei centesimi")
            .arg(importo)
            .arg(MAX_CIFRE_INTERE);
    if (parteIntera(importo).isEmpty())
        return QStringLiteral("importo: «%1» non ha cifre prima dei centesimi").arg(importo);
    return {};
}

} // namespace

std::vector<Versamento> PianoFoglio::versamenti() const {
    std::vector<Versamento> v;
    v.reserve(bollettini.size());
    for (const BollettinoDaRiga& b : bollettini)
        v.push_back(b.versamento);
    return v;
}

QStringList nomiColonneFoglio() {
    QStringList nomi;
    for (const CampoArchivio& c : colonneFoglio())
        nomi << c.colonne.front();
    return nomi;
}

Esito preparaFoglio(const QByteArray& contenuto, const QString& nomeFile, const Versamento& modulo,
                    PianoFoglio& piano) {
    piano = {};
    RigheElenco lettore;
    if (Esito e = lettore.apri(contenuto, nomeFile); !e)
        return e;
    lettore.limitaCampi(MAX_COLONNE_FOGLIO);
    RigaCsv intestazione;
    if (!lettore.prossima(intestazione))
        return Esito::errore(QStringLiteral("Il foglio è vuoto."));
    if (!intestazione.errore.isEmpty())
        return Esito::errore(QStringLiteral("La prima riga del foglio (riga %1) non si legge: %2.")
                                 .arg(intestazione.linea)
                                 .arg(intestazione.errore));

    const std::vector<CampoArchivio>& colonne = colonneFoglio();
    std::vector<int> colonnaDi(colonne.size(), -1); // the sheet's column of each field
    for (qsizetype i = 0; i < intestazione.campi.size(); ++i) {
        const QString nome = nomeColonnaNormale(intestazione.campi[i]);
        bool presa = false;
        for (std::size_t c = 0; c < colonne.size() && !presa; ++c)
            for (const QString& accettato : colonne[c].colonne)
                if (colonnaDi[c] < 0 && nome == nomeColonnaNormale(accettato)) {
                    colonnaDi[c] = int(i);
                    piano.colonne << colonne[c].campo;
                    presa = true;
                    break;
                }
        if (!presa && !senzaSpazi(intestazione.campi[i]).isEmpty())
            piano.colonneIgnorate << senzaSpazi(intestazione.campi[i]);
    }
    if (piano.colonne.isEmpty())
        return Esito::errore(
            QStringLiteral("La prima riga del foglio deve dare i nomi delle colonne, ma nessuno è "
                           "tra quelli che Tarvessi conosce: %1.")
                .arg(nomiColonneFoglio().join(QStringLiteral(", "))));
    lettore.limitaCampi(*std::max_element(colonnaDi.begin(), colonnaDi.end()) + 1);

    RigaCsv riga;
    while (lettore.prossima(riga)) {
        if (!riga.errore.isEmpty()) {
            piano.rifiutate << RigaScartata{riga.linea,
                                            QStringLiteral("riga illeggibile: ") + riga.errore};
            continue;
        }
        Versamento v = modulo;
        QStringList motivi;
        QSet<Campo> sbagliati; // whose cell was refused: the checks of the whole slip skip them
        for (std::size_t c = 0; c < colonne.size(); ++c) {
            const int i = colonnaDi[c];
            if (i < 0)
                continue;
            const Campo campo = colonne[c].campo;
            QString valore;
            if (i < riga.campi.size()) {
                if (riga.numero(i)) {
                    QString motivo;
                    valore = valoreDaNumero(campo, riga.campi[i], &motivo);
                    if (!motivo.isEmpty()) {
                        motivi << QStringLiteral("%1: «%2»: %3")
                                      .arg(colonne[c].colonne.front(), valore, motivo);
                        sbagliati.insert(campo);
                        continue;
                    }
                } else {
                    valore = senzaSpazi(riga.campi[i]);
                }
            }
            if (const QString m = valoreNonAmmesso(colonne[c], valore); !m.isEmpty()) {
                motivi << m;
                sbagliati.insert(campo);
                continue;
            }
            v[campo] = valore;
        }
        if (!sbagliati.contains(Campo::importo))
            if (const QString m = motivoImportoFoglio(v[Campo::importo]); !m.isEmpty())
                motivi << m;
        if (!sbagliati.contains(Campo::cognome) && senzaSpazi(v[Campo::cognome]).isEmpty())
            motivi << QStringLiteral("manca il cognome di chi esegue");
        if (!sbagliati.contains(Campo::conto))
            if (Esito e = controllaConto(v[Campo::conto]); !e)
                motivi << QStringLiteral("conto: ") + e.motivo;
        if (!motivi.isEmpty()) {
            piano.rifiutate << RigaScartata{riga.linea, motivi.join(QStringLiteral("; "))};
            continue;
        }
        v[Campo::importoLettere] = convertiImporto(v[Campo::importo]).testo;
        if (piano.bollettini.size() >= std::size_t(MAX_VOCI))
            return Esito::errore(
                QStringLiteral("Il foglio contiene più di %1 bollettini: dividerlo in più fogli.")
                    .arg(MAX_VOCI));
        piano.centesimi += centesimiDi(v);
        piano.bollettini.push_back({riga.linea, std::move(v)});
    }
    return Esito::riuscito();
}

qint64 centesimiDi(const Versamento& v) {
    const qint64 euro = parteIntera(v[Campo::importo]).toLongLong();
    return euro * 100 + centesimi(v[Campo::importoLettere]).toInt();
}

QString euro(qint64 centesimi) {
    const QLocale it(QLocale::Italian);
    return QStringLiteral("%1,%2 €")
        .arg(it.toString(centesimi / 100))
        .arg(centesimi % 100, 2, 10, QLatin1Char('0'));
}

QString nominativo(const Versamento& v) {
    return QStringList{senzaSpazi(v[Campo::cognome]), senzaSpazi(v[Campo::nome])}
        .join(u' ')
        .trimmed();
}

QStringList nomiPdf(const std::vector<Versamento>& pagine) {
    QStringList nomi;
    QSet<QString> presi;
    for (const Versamento& v : pagine) {
        QString base;
        for (QChar c : nominativo(v)) {
            // What Windows, macOS and Linux file names cannot hold, and what a shell or a mail
            // program would trip on, becomes a space.
            const bool vietato = c.unicode() < 0x20 || c == u'/' || c == u'\\' || c == u':' ||
                                 c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
                                 c == u'|' || c == QChar(0x7F);
            base += vietato ? QChar(u' ') : c;
        }
        base = base.simplified();
        while (base.startsWith(u'.') || base.startsWith(u' '))
            base.remove(0, 1);
        while (base.endsWith(u'.') || base.endsWith(u' '))
            base.chop(1);
        if (base.isEmpty())
            base = QStringLiteral("bollettino");
        QString nome = base + QStringLiteral(".pdf");
        for (int n = 2; presi.contains(nome.toLower()); ++n)
            nome = QStringLiteral("%1 (%2).pdf").arg(base).arg(n);
        presi.insert(nome.toLower());
        nomi << nome;
    }
    return nomi;
}
