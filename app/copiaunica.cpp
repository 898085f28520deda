#include "app/copiaunica.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// The later start sends the path's bytes and a NUL (no path holds one); the running copy
// answers "ok" once it has it.
constexpr char FINE_FILE = '\0';
const QByteArray RISPOSTA = QByteArrayLiteral("ok");
// A path is at most 4096 bytes: a sender that goes on is not one of ours.
constexpr qsizetype MASSIMO_MESSAGGIO = 16 * 1024;
constexpr int ATTESA_MESSAGGIO_MS = 5000;
constexpr int ATTESA_PRESA_MS = 1000;

const QString NOME_PRESA = QStringLiteral(".tarvessi-presa");

// The socket address of `nome`. A socket's address has room for about 100 bytes and a data
// folder's path may be longer: then the folder is reached through a descriptor of it
// ("/proc/self/fd/N/…"), which lives as long as this object.
class Indirizzo {
public:
    explicit Indirizzo(const QString& nome) {
        m_a.sun_family = AF_UNIX;
        QByteArray percorso = QFile::encodeName(nome);
        if (percorso.size() >= qsizetype(sizeof m_a.sun_path)) {
            const QFileInfo info(nome);
            m_cartella = ::open(QFile::encodeName(info.absolutePath()).constData(),
                                O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (m_cartella < 0)
                return;
            percorso = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(m_cartella) + '/' +
                       QFile::encodeName(info.fileName());
            if (percorso.size() >= qsizetype(sizeof m_a.sun_path))
                return;
        }
        std::memcpy(m_a.sun_path, percorso.constData(), std::size_t(percorso.size()));
        m_valido = true;
    }
    ~Indirizzo() {
        if (m_cartella >= 0)
            ::close(m_cartella);
    }
    Indirizzo(const Indirizzo&) = delete;
    Indirizzo& operator=(const Indirizzo&) = delete;

    bool valido() const { return m_valido; }
    const sockaddr* dati() const { return reinterpret_cast<const sockaddr*>(&m_a); }
    socklen_t lunghezza() const { return sizeof m_a; }
    const char* percorso() const { return m_a.sun_path; }

private:
    sockaddr_un m_a{};
    int m_cartella = -1;
    bool m_valido = false;
};

int nuovaPresa() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// One connection of a later start: reads its path up to the NUL, answers, and goes.
class Connessione : public QObject {
public:
    Connessione(int presa, QObject* genitore, std::function<void(const QString&)> ricevuto)
        : QObject(genitore), m_presa(presa), m_ricevuto(std::move(ricevuto)) {
        auto* avviso = new QSocketNotifier(presa, QSocketNotifier::Read, this);
        connect(avviso, &QSocketNotifier::activated, this, [this] { leggi(); });
        // A sender that never finishes is dropped.
        QTimer::singleShot(ATTESA_MESSAGGIO_MS, this, &QObject::deleteLater);
    }
    ~Connessione() override { ::close(m_presa); }

private:
    void leggi() {
        char pezzo[4096];
        for (;;) {
            const ssize_t n = ::read(m_presa, pezzo, sizeof pezzo);
            if (n > 0) {
                m_ricevuto_ += QByteArray(pezzo, n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            deleteLater(); // closed by the sender, or failed
            return;
        }
        const qsizetype fine = m_ricevuto_.indexOf(FINE_FILE);
        if (fine < 0) {
            if (m_ricevuto_.size() > MASSIMO_MESSAGGIO)
                deleteLater();
            return;
        }
        const QString file = QFile::decodeName(m_ricevuto_.left(fine));
        (void)!::send(m_presa, RISPOSTA.constData(), std::size_t(RISPOSTA.size()), MSG_NOSIGNAL);
        deleteLater();
        m_ricevuto(file);
    }

    int m_presa;
    QByteArray m_ricevuto_;
    std::function<void(const QString&)> m_ricevuto;
};
} // namespace

QString nomePresa(const QString& cartellaDati) {
    QString canonica = QFileInfo(cartellaDati).canonicalFilePath();
    if (canonica.isEmpty())
        canonica = QDir(cartellaDati).absolutePath();
    return canonica + u'/' + NOME_PRESA;
}

PresaCopia::PresaCopia(QObject* genitore) : QObject(genitore) {}

PresaCopia::~PresaCopia() {
    if (m_presa < 0)
        return;
    ::close(m_presa);
    const Indirizzo a(m_nome);
    if (a.valido())
        ::unlink(a.percorso());
}

bool PresaCopia::ascolta(const QString& cartellaDati) {
    m_nome = nomePresa(cartellaDati);
    const Indirizzo a(m_nome);
    if (!a.valido())
        return false;
    // A socket left by a copy that ended without removing it: ours now, we hold the lock.
    ::unlink(a.percorso());
    m_presa = nuovaPresa();
    if (m_presa < 0)
        return false;
    // The user's alone from the moment it exists: Linux gives a socket made by bind the mode
    // its descriptor has, and the mode is set again after in case the system does not.
    if (::fchmod(m_presa, S_IRUSR | S_IWUSR) != 0 ||
        ::bind(m_presa, a.dati(), a.lunghezza()) != 0 ||
        ::chmod(a.percorso(), S_IRUSR | S_IWUSR) != 0 || ::listen(m_presa, 8) != 0) {
        ::close(m_presa);
        m_presa = -1;
        return false;
    }
    m_avviso = new QSocketNotifier(m_presa, QSocketNotifier::Read, this);
    connect(m_avviso, &QSocketNotifier::activated, this, [this] { accetta(); });
    return true;
}

void PresaCopia::accetta() {
    for (;;) {
        const int c = ::accept4(m_presa, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (c < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Only this user's own starts may hand a file over (the folder may be open to others).
        ucred chi{};
        socklen_t misura = sizeof chi;
        if (::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &chi, &misura) != 0 ||
            chi.uid != ::geteuid()) {
            ::close(c);
            continue;
        }
        new Connessione(c, this, [this](const QString& file) { emit fileRicevuto(file); });
    }
}

bool consegnaAllaCopiaAperta(const QString& cartellaDati, const QString& file, int attesaMs) {
    const QDeadlineTimer scadenza(attesaMs);
    const Indirizzo a(nomePresa(cartellaDati));
    if (!a.valido())
        return false;
    // The copy holding the lock may have taken it a moment ago and not be listening yet (two
    // files opened together from the file manager start two copies at once): it is given a
    // moment more before the lock is put down to a copy that will not answer.
    const QDeadlineTimer finePresa(std::min(attesaMs, ATTESA_PRESA_MS));
    int presa = -1;
    for (;;) {
        presa = nuovaPresa();
        if (presa < 0)
            return false;
        if (::connect(presa, a.dati(), a.lunghezza()) == 0)
            break;
        ::close(presa);
        presa = -1;
        if (finePresa.hasExpired())
            return false;
        QThread::msleep(50);
    }
    const std::unique_ptr<int, void (*)(int*)> chiudi(&presa, [](int* p) { ::close(*p); });

    // The path and its NUL, then the answer, each awaited in an event loop rather than by
    // blocking: the copy that answers may live in this same thread (two windows of one test
    // program).
    const QByteArray messaggio = QFile::encodeName(file) + FINE_FILE;
    qsizetype inviati = 0;
    QByteArray risposta;
    const auto attendi = [&](QSocketNotifier::Type tipo) {
        QEventLoop attesa;
        QSocketNotifier avviso(presa, tipo);
        QObject::connect(&avviso, &QSocketNotifier::activated, &attesa, &QEventLoop::quit);
        QTimer::singleShot(scadenza.remainingTime(), &attesa, &QEventLoop::quit);
        attesa.exec();
    };
    while (inviati < messaggio.size() && !scadenza.hasExpired()) {
        const ssize_t n = ::send(presa, messaggio.constData() + inviati,
                                 std::size_t(messaggio.size() - inviati), MSG_NOSIGNAL);
        if (n > 0)
            inviati += n;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            attendi(QSocketNotifier::Write);
        else if (!(n < 0 && errno == EINTR))
            return false;
    }
    while (risposta.size() < RISPOSTA.size() && !scadenza.hasExpired()) {
        char pezzo[16];
        const ssize_t n = ::read(presa, pezzo, sizeof pezzo);
        if (n > 0)
            risposta += QByteArray(pezzo, n);
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            attendi(QSocketNotifier::Read);
        else if (!(n < 0 && errno == EINTR))
            break; // closed before answering
    }
    return risposta.startsWith(RISPOSTA);
}
