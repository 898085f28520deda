#include "storage/disco.h"

#include <QFile>
#include <QSaveFile>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Guasto {
    OperazioneDisco op;
    int volta; // counted in calls of its kind since the last togliGuasti()
    int codice;
    bool sempre;
};

std::vector<Guasto> g_guasti;
std::array<int, 7> g_eseguite{};

// Counts the call and returns the errno value it must fail with, or 0.
int guasto(OperazioneDisco op) {
    const int n = ++g_eseguite[static_cast<std::size_t>(op)];
    for (const Guasto& g : g_guasti)
        if (g.op == op && (n == g.volta || (g.sempre && n > g.volta)))
            return g.codice;
    return 0;
}

QByteArray nativo(const QString& percorso) {
    return QFile::encodeName(percorso);
}

Esito fallito(const QString& cosa, const QString& percorso, int codice) {
    return Esito::diSistema(
        QStringLiteral("%1 \"%2\": %3").arg(cosa, percorso, descriviErrore(codice)), codice);
}

Esito eRegolare(int fd, const QString& percorso) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fallito(QStringLiteral("Impossibile aprire"), percorso, errno);
    if (S_ISREG(st.st_mode))
        return Esito::riuscito();
    const QString cosa = S_ISDIR(st.st_mode)    ? QStringLiteral("una cartella")
                         : S_ISFIFO(st.st_mode) ? QStringLiteral("una pipe con nome")
                         : S_ISSOCK(st.st_mode) ? QStringLiteral("un socket")
                                                : QStringLiteral("un dispositivo");
    return Esito::diSistema(
        QStringLiteral("\"%1\" non è un file di dati ma %2").arg(percorso, cosa), EINVAL);
}

} // namespace

void iniettaGuasto(OperazioneDisco op, int volta, int codice, bool sempre) {
    g_guasti.push_back({op, g_eseguite[static_cast<std::size_t>(op)] + volta, codice, sempre});
}

void togliGuasti() {
    g_guasti.clear();
    g_eseguite.fill(0);
}

int operazioniEseguite(OperazioneDisco op) {
    return g_eseguite[static_cast<std::size_t>(op)];
}

Descrittore& Descrittore::operator=(Descrittore&& altro) noexcept {
    if (this != &altro) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = altro.m_fd;
        altro.m_fd = -1;
    }
    return *this;
}

Descrittore::~Descrittore() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Esito Descrittore::chiudi(const QString& percorso) {
    if (m_fd < 0)
        return Esito::riuscito();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return fallito(QStringLiteral("Impossibile chiudere"), percorso, errno);
    return Esito::riuscito();
}

Esito apriRegolare(const QString& percorso, Accesso accesso, Descrittore& file) {
    // O_NONBLOCK: opening a pipe would otherwise wait for the other end. It changes nothing for
    // a regular file, the only kind accepted below.
    int flag = O_NONBLOCK | O_CLOEXEC;
    switch (accesso) {
    case Accesso::lettura:
        flag |= O_RDONLY | O_CREAT;
        break;
    case Accesso::letturaScrittura:
        flag |= O_RDWR | O_CREAT;
        break;
    case Accesso::soloSeEsiste:
        flag |= O_RDONLY;
        break;
    }
    if (accesso == Accesso::letturaScrittura) {
        if (const int codice = guasto(OperazioneDisco::apertura))
            return fallito(QStringLiteral("Impossibile aprire"), percorso, codice);
    }
    int fd = ::open(nativo(percorso).constData(), flag, 0666);
    if (fd < 0 && errno == EISDIR)
        return Esito::diSistema(
            QStringLiteral("\"%1\" non è un file di dati ma una cartella").arg(percorso), EISDIR);
    if (fd < 0)
        return fallito(QStringLiteral("Impossibile aprire"), percorso, errno);
    Descrittore aperto(fd);
    if (Esito e = eRegolare(fd, percorso); !e)
        return e;
    file = std::move(aperto);
    return Esito::riuscito();
}

Esito creaNuovo(const QString& percorso, Descrittore& file) {
    if (Esito e = elimina(percorso); !e && e.codice != ENOENT)
        return e;
    if (const int codice = guasto(OperazioneDisco::apertura))
        return fallito(QStringLiteral("Impossibile creare"), percorso, codice);
    const int fd = ::open(nativo(percorso).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return fallito(QStringLiteral("Impossibile creare"), percorso, errno);
    file = Descrittore(fd);
    return Esito::riuscito();
}

Esito dimensione(int fd, const QString& percorso, qint64& byte) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fallito(QStringLiteral("Impossibile leggere"), percorso, errno);
    byte = st.st_size;
    return Esito::riuscito();
}

Esito leggiDa(int fd, const QString& percorso, char* dati, qint64 quanti, qint64 posizione,
              qint64& letti) {
    letti = 0;
    if (const int codice = guasto(OperazioneDisco::lettura))
        return fallito(QStringLiteral("Impossibile leggere"), percorso, codice);
    while (letti < quanti) {
        const ssize_t n = ::pread(fd, dati + letti, std::size_t(quanti - letti), posizione + letti);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fallito(QStringLiteral("Impossibile leggere"), percorso, errno);
        if (n == 0)
            break;
        letti += n;
    }
    return Esito::riuscito();
}

Esito scriviIn(int fd, const QString& percorso, const char* dati, qint64 quanti, qint64 posizione) {
    qint64 scritti = 0;
    while (scritti < quanti) {
        if (const int codice = guasto(OperazioneDisco::scrittura))
            return fallito(QStringLiteral("Impossibile scrivere"), percorso, codice);
        const ssize_t n =
            ::pwrite(fd, dati + scritti, std::size_t(quanti - scritti), posizione + scritti);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fallito(QStringLiteral("Impossibile scrivere"), percorso, n < 0 ? errno : EIO);
        scritti += n;
    }
    return Esito::riuscito();
}

Esito sincronizza(int fd, const QString& percorso) {
    if (const int codice = guasto(OperazioneDisco::sincronizzazione))
        return fallito(QStringLiteral("Impossibile scrivere su disco"), percorso, codice);
    if (::fsync(fd) != 0)
        return fallito(QStringLiteral("Impossibile scrivere su disco"), percorso, errno);
    return Esito::riuscito();
}

Esito tronca(int fd, const QString& percorso, qint64 lunghezza) {
    if (const int codice = guasto(OperazioneDisco::troncamento))
        return fallito(QStringLiteral("Impossibile accorciare"), percorso, codice);
    if (::ftruncate(fd, lunghezza) != 0)
        return fallito(QStringLiteral("Impossibile accorciare"), percorso, errno);
    return Esito::riuscito();
}

Esito rinomina(const QString& da, const QString& a) {
    const QString cosa = QStringLiteral("Impossibile rinominare \"%1\" in").arg(da);
    if (const int codice = guasto(OperazioneDisco::rinomina))
        return fallito(cosa, a, codice);
    if (::rename(nativo(da).constData(), nativo(a).constData()) != 0)
        return fallito(cosa, a, errno);
    const qsizetype barra = a.lastIndexOf(QLatin1Char('/'));
    // The new name is in place and readable either way; a failed folder sync only makes it less
    // certain to survive a power cut, so it is not a failure of the rename.
    sincronizzaCartella(barra > 0 ? a.left(barra) : QStringLiteral("/"));
    return Esito::riuscito();
}

Esito elimina(const QString& percorso) {
    if (const int codice = guasto(OperazioneDisco::eliminazione))
        return fallito(QStringLiteral("Impossibile eliminare"), percorso, codice);
    if (::unlink(nativo(percorso).constData()) != 0)
        return fallito(QStringLiteral("Impossibile eliminare"), percorso, errno);
    return Esito::riuscito();
}

Esito sincronizzaCartella(const QString& cartella) {
    const int fd =
        ::open(nativo(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fallito(QStringLiteral("Impossibile aprire"), cartella, errno);
    Descrittore d(fd);
    return sincronizza(fd, cartella);
}

QString descriviErrore(int codice) {
    switch (codice) {
    case ENOSPC:
        return QStringLiteral("il disco è pieno");
    case EDQUOT:
        return QStringLiteral("lo spazio disco concesso è esaurito");
    case EACCES:
    case EPERM:
        return QStringLiteral("permesso negato");
    case EROFS:
        return QStringLiteral("il disco è di sola lettura");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura sul disco");
    case ENOENT:
        return QStringLiteral("il file non esiste");
    case EISDIR:
        return QStringLiteral("al suo posto c'è una cartella");
    case ELOOP:
        return QStringLiteral("è un collegamento simbolico");
    case ENOTDIR:
        return QStringLiteral("il percorso non è una cartella");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("il file è in uso");
    default:
        return QString::fromLocal8Bit(std::strerror(codice));
    }
}

Esito salvaFileIntero(const QString& percorso, const QByteArray& dati) {
    // QSaveFile is left without its direct-write fallback on purpose: in a folder where no new
    // file can be made it fails rather than truncating the old file in place.
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        return Esito::errore(file.errorString());
    // Flushed and checked here because commit() (Qt 6.4) closes the file without looking at
    // the result of its own flush: a write cut short there (a full disk) would still be renamed
    // over the old file.
    if (file.write(dati) != dati.size() || !file.flush()) {
        const QString motivo = file.errorString();
        file.cancelWriting();
        return Esito::errore(motivo);
    }
    if (!file.commit())
        return Esito::errore(file.errorString());
    return Esito::riuscito();
}
