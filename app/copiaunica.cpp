#include "app/copiaunica.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {
// The later start sends the path's bytes and a NUL (no path holds one); the running copy
// answers "ok" once it has it.
constexpr char FINE_FILE = '\0';
const QByteArray RISPOSTA = QByteArrayLiteral("ok");
// A path is at most 4096 bytes: a sender that goes on is not one of ours.
constexpr qsizetype MASSIMO_MESSAGGIO = 16 * 1024;
constexpr int ATTESA_MESSAGGIO_MS = 5000;
constexpr int ATTESA_PRESA_MS = 1000;
} // namespace

QString nomePresa(const QString& cartellaDati) {
    QString canonica = QFileInfo(cartellaDati).canonicalFilePath();
    if (canonica.isEmpty())
        canonica = QDir(cartellaDati).absolutePath();
    const QByteArray impronta =
        QCryptographicHash::hash(QFile::encodeName(canonica), QCryptographicHash::Sha256)
            .left(8)
            .toHex();
    const QString nome = QStringLiteral("tarvessi-") + QString::fromLatin1(impronta);
    // The runtime folder is the user's alone (mode 700); without one, Qt's temporary folder.
    const QString cartella = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return cartella.isEmpty() ? nome : cartella + QLatin1Char('/') + nome;
}

PresaCopia::PresaCopia(QObject* genitore) : QObject(genitore), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            // A sender that never finishes is dropped.
            QTimer::singleShot(ATTESA_MESSAGGIO_MS, s, [s] { s->abort(); });
            auto ricevuto = std::make_shared<QByteArray>();
            connect(s, &QLocalSocket::readyRead, this, [this, s, ricevuto] {
                *ricevuto += s->readAll();
                const qsizetype fine = ricevuto->indexOf(FINE_FILE);
                if (fine < 0) {
                    if (ricevuto->size() > MASSIMO_MESSAGGIO)
                        s->abort();
                    return;
                }
                const QString file = QFile::decodeName(ricevuto->left(fine));
                ricevuto->clear();
                s->write(RISPOSTA);
                s->disconnectFromServer(); // once the answer has gone
                emit fileRicevuto(file);
            });
        }
    });
}

bool PresaCopia::ascolta(const QString& cartellaDati) {
    const QString nome = nomePresa(cartellaDati);
    QLocalServer::removeServer(nome);
    return m_server->listen(nome);
}

bool consegnaAllaCopiaAperta(const QString& cartellaDati, const QString& file, int attesaMs) {
    const QDeadlineTimer scadenza(attesaMs);
    // The copy holding the lock may have taken it a moment ago and not be listening yet (two
    // files opened together from the file manager start two copies at once): it is given a
    // moment more before the lock is put down to a copy that will not answer.
    const QDeadlineTimer finePresa(std::min(attesaMs, ATTESA_PRESA_MS));
    QLocalSocket presa;
    for (;;) {
        presa.connectToServer(nomePresa(cartellaDati));
        if (presa.waitForConnected(int(std::max<qint64>(finePresa.remainingTime(), 0))))
            break;
        if (finePresa.hasExpired())
            return false;
        QThread::msleep(50);
    }
    presa.write(QFile::encodeName(file) + FINE_FILE);
    presa.flush();
    // The answer is awaited in an event loop rather than in waitForReadyRead: the copy that
    // answers may live in this same thread (two windows of one test program).
    QByteArray risposta;
    while (risposta.size() < RISPOSTA.size() && !scadenza.hasExpired()) {
        if (presa.bytesAvailable() == 0) {
            if (presa.state() != QLocalSocket::ConnectedState)
                break;
            QEventLoop attesa;
            QTimer::singleShot(scadenza.remainingTime(), &attesa, &QEventLoop::quit);
            QObject::connect(&presa, &QLocalSocket::readyRead, &attesa, &QEventLoop::quit);
            QObject::connect(&presa, &QLocalSocket::disconnected, &attesa, &QEventLoop::quit);
            attesa.exec();
        }
        risposta += presa.readAll();
    }
    return risposta.startsWith(RISPOSTA);
}
