// The program loads its printing code only when something first prints: before that neither Qt
// Print Support nor libcups is in the process; afterwards a slip saved as PDF through the loaded
// module carries every text where the layout puts it.

#include "app/frmmdi.h"
#include "dialoghiprova.h"
#include "finestraprova.h"
#include "slip/frminf.h"
#include "stampa/compilato.h"
#include "stampa/verificapdf.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The shared libraries mapped into this process whose names contain `nome`.
bool caricata(const char* nome) {
    QFile mappe(QStringLiteral("/proc/self/maps"));
    if (!mappe.open(QIODevice::ReadOnly))
        qFatal("/proc/self/maps non si legge");
    return mappe.readAll().contains(nome);
}
} // namespace

class ModuloStampa : public QObject {
    Q_OBJECT
private slots:
    void stampaSoloQuandoServe() {
        QTemporaryDir dati;
        for (const char* nome : {"lista", "bollettino1.jpg", "bollettino3.jpg"})
            QVERIFY(QFile::copy(QStringLiteral(TARVESSI_DATA_DIR "/") + QLatin1String(nome),
                                dati.filePath(QLatin1String(nome))));
        QDir::setCurrent(dati.path());
        DialoghiProva d;
        FrmMDI w(d);
        QVERIFY(w.avvia());
        QCOMPARE(d.messaggi, {});
        QVERIFY(!caricata("libQt6PrintSupport"));
        QVERIFY(!caricata("libcups"));

        const Versamento v = compilato();
        for (int i = 0; i < NUM_CAMPI; ++i)
            frmINF(w)->impostaCampo(static_cast<Campo>(i), v.valori[i]);
        const QString pdf = dati.filePath(QStringLiteral("bollettino.pdf"));
        d.fileDaSalvare = {pdf};
        azioneMenu(w, "mnufpdf1")->trigger();
        QCOMPARE(d.messaggi, {});
        QVERIFY(caricata("tarvessi-stampa.so"));
        QVERIFY(caricata("libQt6PrintSupport"));
        QVERIFY(caricata("libcups"));

        const verifica::Pagina pagina = verifica::leggiPagina(pdf);
        QVERIFY2(pagina.errore.isEmpty(), qPrintable(pagina.errore));
        const QString diverse = verifica::confronta(
            verifica::paroleAttese(impaginazioneUnaRicevuta(), v), pagina.parole);
        QVERIFY2(diverse.isEmpty(), qPrintable(diverse));
    }
};

QTEST_MAIN(ModuloStampa)
#include "modulo_stampa.moc"
