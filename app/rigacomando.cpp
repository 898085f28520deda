/*
 * Turns the program's arguments into a RigaComando without printing or exiting, which is left to
 * the caller. Answers are chosen in order: a parse error, then help, then version, then too many
 * files, and last the path of the file.
 */
#include "app/rigacomando.h"

#include <QCommandLineParser>
#include <QDir>

RigaComando leggiRigaComando(const QStringList& argomenti, const QString& cartellaPartenza) {
    QCommandLineParser riga;
    riga.setApplicationDescription(
        QStringLiteral("Tarvessi compila e stampa i bollettini di conto corrente postale."));
    const QCommandLineOption aiuto({QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Mostra questo aiuto ed esce."));
    const QCommandLineOption versione({QStringLiteral("v"), QStringLiteral("version")},
                                      QStringLiteral("Mostra la versione ed esce."));
    // "-platform" is one unknown option, not eight letters.
    riga.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    riga.addOption(aiuto);
    riga.addOption(versione);
    riga.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("Un bollettino salvato (.trv) da caricare appena il programma è pronto, "
                       "come fa \"Carica bollettino\"."),
        QStringLiteral("[file]"));

    RigaComando r;
    const auto errore = [&r](const QString& testo) {
        r.esci = true;
        r.codiceUscita = 1;
        r.testo = QStringLiteral("tarvessi: %1\nPer le opzioni: tarvessi --help\n").arg(testo);
        return r;
    };
    // parse() only reports a wrong option, while process() would end the program itself.
    if (!riga.parse(argomenti))
        return errore(riga.errorText());
    if (riga.isSet(aiuto)) {
        r.esci = true;
        r.testo = riga.helpText();
        return r;
    }
    if (riga.isSet(versione)) {
        r.esci = true;
        r.testo = QStringLiteral("Tarvessi %1\n").arg(QStringLiteral(TARVESSI_VERSIONE));
        return r;
    }
    const QStringList file = riga.positionalArguments();
    if (file.size() > 1)
        return errore(QStringLiteral("un solo bollettino alla volta, non %1.").arg(file.size()));
    // An empty argument counts as no file. From /home/u, "../a.trv" becomes /home/a.trv; an
    // absolute name ignores the start folder.
    if (!file.isEmpty() && !file.front().isEmpty())
        r.file = QDir::cleanPath(QDir(cartellaPartenza).absoluteFilePath(file.front()));
    return r;
}

// The variable is read before it is cleared, so a second call no longer sees it and gives the
// current folder.
QString cartellaPartenza() {
    QString cartella = qEnvironmentVariable("TARVESSI_CARTELLA_AVVIO");
    qunsetenv("TARVESSI_CARTELLA_AVVIO");
    return cartella.isEmpty() ? QDir::currentPath() : cartella;
}
