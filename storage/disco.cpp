/*
 * Wraps the system calls on files so that a failure comes back as an Esito with a message in words
 * and the errno value. On top of them FileNuovo replaces a whole file: apri makes a new file with
 * no name or a temporary one, scrivi appends to it, and metti syncs it and renames it over the
 * final path, so a reader finds the old contents or the new, not a mixture. The calls must come in
 * that order, and an object destroyed before metti succeeds removes its temporary name. Many steps
 * first ask the shared probe g_sonda, whose non-zero answer makes the step fail without the system
 * call.
 */
#include "storage/disco.h"

#include "storage/percorsi.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

SondaDisco g_sonda; // empty in the program: every call goes ahead

// The errno value the call must fail with, or 0.
int guasto(OperazioneDisco op, const QString& percorso) {
    return g_sonda ? g_sonda(op, percorso) : 0;
}

// Callers pass constData() of the returned temporary straight to a system call: it lives until the
// end of that full expression, so the pointer must not be kept longer.
QByteArray nativo(const QString& percorso) {
    return QFile::encodeName(percorso);
}

// Cuts at the last slash: "a/b" gives "a", "/b" gives "/" and "b" gives ".", so even a bare name
// yields a folder that can be opened.
QString cartellaDi(const QString& percorso) {
    const qsizetype barra = percorso.lastIndexOf(QLatin1Char('/'));
    return barra < 0    ? QStringLiteral(".")
           : barra == 0 ? QStringLiteral("/")
                        : percorso.left(barra);
}

// The mode a new file is made with. The data folder's files hold names and addresses: the
// user's alone, whatever the umask and however the old file went ("Cancella intero elenco"
// removes an archive, the next save makes it again). Elsewhere (slips and lists saved in the
// user's own folders) the umask decides, as for any document.
mode_t modoNuovo(const QString& percorso) {
    // The folders are compared as text, so only files directly inside percorsoDati() get 0600.
    // With a umask of 022, 0666 becomes 0644 while 0600 stays as it is.
    return !percorsoDati().isEmpty() && cartellaDi(percorso) == percorsoDati() ? 0600 : 0666;
}

// The errno value goes in twice: as words in the message and as a number that callers can compare,
// as creaNuovo does with ENOENT. The three texts are filled in by a single arg() call, so a "%1"
// inside a path is not taken for a placeholder.
Esito fallito(const QString& cosa, const QString& percorso, int codice) {
    return Esito::diSistema(
        QStringLiteral("%1 \"%2\": %3").arg(cosa, percorso, descriviErrore(codice)), codice);
}

// Asks about the open descriptor, not the path: the answer holds for the very file that will be
// used, even if its name is given to another meanwhile.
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
    // No system call failed here, so errno says nothing; EINVAL is chosen as the code.
    return Esito::diSistema(
        QStringLiteral("\"%1\" non è un file di dati ma %2").arg(percorso, cosa), EINVAL);
}

} // namespace

void impostaSondaDisco(SondaDisco sonda) {
    g_sonda = std::move(sonda);
}

// Closes what it held before taking over the other's descriptor, and leaves the other at -1 so
// that two objects never close the same number. Without the self-assignment test an object would
// close its own file and keep the dead number.
Descrittore& Descrittore::operator=(Descrittore&& altro) noexcept {
    if (this != &altro) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = altro.m_fd;
        altro.m_fd = -1;
    }
    return *this;
}

// An error from close is lost here; code that has to report it calls chiudi first, after which
// there is nothing left to close.
Descrittore::~Descrittore() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Esito Descrittore::chiudi(const QString& percorso) {
    if (m_fd < 0)
        return Esito::riuscito();
    const int fd = m_fd;
    // Given up before the close, whatever its result: Linux frees the number even when close
    // fails, and a second close could hit a file opened since under the same number. For the same
    // reason EINTR counts as closed.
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
        // O_CREAT even for reading: a missing file is made empty and then read as such. Only
        // soloSeEsiste reports ENOENT.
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
        if (const int codice = guasto(OperazioneDisco::apertura, percorso))
            return fallito(QStringLiteral("Impossibile aprire"), percorso, codice);
    }
    int fd = ::open(nativo(percorso).constData(), flag, modoNuovo(percorso));
    // With O_CREAT a folder is refused by open itself, with EISDIR. Under soloSeEsiste the open
    // succeeds and eRegolare refuses the folder, in the same words but with EINVAL.
    if (fd < 0 && errno == EISDIR)
        return Esito::diSistema(
            QStringLiteral("\"%1\" non è un file di dati ma una cartella").arg(percorso), EISDIR);
    if (fd < 0)
        return fallito(QStringLiteral("Impossibile aprire"), percorso, errno);
    // Owned from here on, so a refusal by eRegolare closes it. The caller's `file` is replaced
    // only once both steps have succeeded.
    Descrittore aperto(fd);
    if (Esito e = eRegolare(fd, percorso); !e)
        return e;
    file = std::move(aperto);
    return Esito::riuscito();
}

Esito creaNuovo(const QString& percorso, Descrittore& file) {
    // Unlinking removes a symbolic link itself, not the file it points to. A name that was not
    // there is no failure.
    if (Esito e = elimina(percorso); !e && e.codice != ENOENT)
        return e;
    if (const int codice = guasto(OperazioneDisco::apertura, percorso))
        return fallito(QStringLiteral("Impossibile creare"), percorso, codice);
    // O_EXCL: should the name be taken again after the removal above, the call fails with EEXIST
    // instead of writing into a file it did not make.
    const int fd =
        ::open(nativo(percorso).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
               modoNuovo(percorso));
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

// Success with `letti` below `quanti` means the end of the file: asking for 37 bytes at position
// 74 of a 100-byte file gives 26. The loop is needed because one pread may return less than asked
// before the end.
Esito leggiDa(int fd, const QString& percorso, char* dati, qint64 quanti, qint64 posizione,
              qint64& letti) {
    letti = 0;
    if (const int codice = guasto(OperazioneDisco::lettura, percorso))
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
        // Asked before each pwrite, so a probe can also fail a write halfway. After a failure the
        // bytes already written stay in the file; undoing them is up to the caller.
        if (const int codice = guasto(OperazioneDisco::scrittura, percorso))
            return fallito(QStringLiteral("Impossibile scrivere"), percorso, codice);
        const ssize_t n =
            ::pwrite(fd, dati + scritti, std::size_t(quanti - scritti), posizione + scritti);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno and would repeat for ever, so it is reported as EIO.
        if (n <= 0)
            return fallito(QStringLiteral("Impossibile scrivere"), percorso, n < 0 ? errno : EIO);
        scritti += n;
    }
    return Esito::riuscito();
}

Esito sincronizza(int fd, const QString& percorso) {
    if (const int codice = guasto(OperazioneDisco::sincronizzazione, percorso))
        return fallito(QStringLiteral("Impossibile scrivere su disco"), percorso, codice);
    if (::fsync(fd) != 0)
        return fallito(QStringLiteral("Impossibile scrivere su disco"), percorso, errno);
    return Esito::riuscito();
}

// ftruncate also lengthens, filling with zeros, when `lunghezza` is beyond the end. The descriptor
// must be open for writing.
Esito tronca(int fd, const QString& percorso, qint64 lunghezza) {
    if (const int codice = guasto(OperazioneDisco::troncamento, percorso))
        return fallito(QStringLiteral("Impossibile accorciare"), percorso, codice);
    if (::ftruncate(fd, lunghezza) != 0)
        return fallito(QStringLiteral("Impossibile accorciare"), percorso, errno);
    return Esito::riuscito();
}

// Replaces an existing `a` in one step. Both paths must be on the same file system, and the probe
// is given the new name, not the old.
Esito rinomina(const QString& da, const QString& a) {
    const QString cosa = QStringLiteral("Impossibile rinominare \"%1\" in").arg(da);
    if (const int codice = guasto(OperazioneDisco::rinomina, a))
        return fallito(cosa, a, codice);
    if (::rename(nativo(da).constData(), nativo(a).constData()) != 0)
        return fallito(cosa, a, errno);
    // The new name is in place and readable either way; a failed folder sync only makes it less
    // certain to survive a power cut, so it is not a failure of the rename.
    (void)sincronizzaCartella(cartellaDi(a));
    return Esito::riuscito();
}

Esito elimina(const QString& percorso) {
    if (const int codice = guasto(OperazioneDisco::eliminazione, percorso))
        return fallito(QStringLiteral("Impossibile eliminare"), percorso, codice);
    if (::unlink(nativo(percorso).constData()) != 0)
        return fallito(QStringLiteral("Impossibile eliminare"), percorso, errno);
    return Esito::riuscito();
}

// Syncing a file does not cover its name, which is an entry of the folder: the folder needs an
// fsync of its own.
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
        // strerror answers in the encoding of the locale, hence fromLocal8Bit.
        return QString::fromLocal8Bit(std::strerror(codice));
    }
}

namespace {

// ".<name>.<8 hex digits>.nuovo" beside `percorso`: a name no user file has, which
// eNomeTemporaneo recognises.
QString nomeTemporaneo(const QString& percorso) {
    // Staying in the same folder keeps the later rename within one file system. "dati/lista" with
    // the random value 42 gives "dati/.lista.0000002a.nuovo"; without a slash `barra` is -1 and
    // the folder part is empty. The pattern in eNomeTemporaneo must change together with this
    // form.
    const qsizetype barra = percorso.lastIndexOf(QLatin1Char('/'));
    return percorso.left(barra + 1) + QLatin1Char('.') + percorso.mid(barra + 1) +
           QStringLiteral(".%1.nuovo")
               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// A path that reaches an open file even when it has no name; it holds only while the descriptor
// stays open.
QByteArray nomeDelDescrittore(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}

} // namespace

FileNuovo::FileNuovo(QString percorso, QString appoggio)
    : m_percorso(std::move(percorso)), m_appoggio(std::move(appoggio)) {}

FileNuovo::~FileNuovo() {
    // A file that never got a name disappears with this close; only a named one needs the unlink
    // below.
    m_file = Descrittore();
    if (!m_messo && !m_nome.isEmpty())
        ::unlink(nativo(m_nome).constData()); // a file or a link only: a folder in the way stays
}

Esito FileNuovo::apri() {
    if (!m_appoggio.isEmpty()) {
        if (Esito e = creaNuovo(m_appoggio, m_file); !e)
            return e;
        // Set only after the file was made: if creaNuovo fails, the destructor must not remove
        // whatever stands at that path.
        m_nome = m_appoggio;
        return Esito::riuscito();
    }
    const QString cartella = cartellaDi(m_percorso);
    if (const int codice = guasto(OperazioneDisco::apertura, m_percorso))
        return fallito(QStringLiteral("Impossibile creare"), m_percorso, codice);
    // O_TMPFILE takes the folder and makes a file with no name in it, so a crash leaves nothing
    // behind. O_EXCL is left out because it would forbid metti to link the file to a name later.
    int fd = ::open(nativo(cartella).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
                    modoNuovo(m_percorso));
    if (fd >= 0) {
        m_senzaNome = true;
        m_file = Descrittore(fd);
        return Esito::riuscito();
    }
    // EOPNOTSUPP: a file system without unnamed files; EISDIR: a kernel that does not know them.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return fallito(QStringLiteral("Impossibile creare"), m_percorso, errno);
    for (int prova = 0; prova < 100; ++prova) {
        const QString nome = nomeTemporaneo(m_percorso);
        fd = ::open(nativo(nome).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    modoNuovo(m_percorso));
        if (fd >= 0) {
            m_nome = nome;
            m_file = Descrittore(fd);
            return Esito::riuscito();
        }
        // Only a name already in use is worth another random one; other errors would come back
        // each time.
        if (errno != EEXIST)
            break;
    }
    return fallito(QStringLiteral("Impossibile creare"), m_percorso, errno);
}

// Meaningful between apri and metti: metti closes the descriptor and renames the file away.
QString FileNuovo::percorsoDiScrittura() const {
    return m_senzaNome ? QString::fromLatin1(nomeDelDescrittore(m_file.fd())) : m_nome;
}

// The end is measured at each call, so the data also follow what was written through
// percorsoDiScrittura. After 100 bytes, the next call starts at position 100.
Esito FileNuovo::scrivi(const QByteArray& dati) {
    qint64 fine = 0;
    if (Esito e = dimensione(m_file.fd(), m_percorso, fine); !e)
        return e;
    return scriviIn(m_file.fd(), m_percorso, dati.constData(), dati.size(), fine);
}

Esito FileNuovo::metti() {
    // Before the rename: otherwise a power cut could leave the final name on a file whose contents
    // never reached the disk.
    if (Esito e = sincronizza(m_file.fd(), m_percorso); !e)
        return e;
    struct stat vecchio {};
    if (::stat(nativo(m_percorso).constData(), &vecchio) == 0) {
        int codice = guasto(OperazioneDisco::permessi, m_percorso);
        // The replaced file's permissions win over those of modoNuovo. The mask drops the
        // file-type bits: 0100640 becomes 0640.
        if (!codice && ::fchmod(m_file.fd(), vecchio.st_mode & 07777) != 0)
            codice = errno;
        if (codice)
            return fallito(QStringLiteral("Impossibile dare i permessi a"), m_percorso, codice);
    }
    if (m_senzaNome) {
        for (int prova = 0; m_nome.isEmpty(); ++prova) {
            const QString nome = nomeTemporaneo(m_percorso);
            int codice = guasto(OperazioneDisco::collegamento, nome);
            // linkat does not replace an existing name, so the file first gets a temporary one and
            // the rename does the replacing. AT_SYMLINK_FOLLOW is needed because the /proc entry
            // is itself a link. From here the destructor has a name to remove.
            if (!codice && ::linkat(AT_FDCWD, nomeDelDescrittore(m_file.fd()).constData(), AT_FDCWD,
                                    nativo(nome).constData(), AT_SYMLINK_FOLLOW) != 0)
                codice = errno;
            if (!codice)
                m_nome = nome;
            else if (codice != EEXIST || prova >= 100)
                return fallito(QStringLiteral("Impossibile creare"), m_percorso, codice);
        }
    }
    // After the linking, which needs the descriptor open, and before the rename, so that an error
    // from close leaves the old file in place.
    if (Esito e = m_file.chiudi(m_nome); !e)
        return e;
    if (Esito e = rinomina(m_nome, m_percorso); !e)
        return e;
    m_messo = true;
    return Esito::riuscito();
}

// On an early return the destructor of `nuovo` cleans up, and `percorso` keeps its old contents. A
// given `appoggio` must be on the same file system as `percorso`, or the final rename fails.
Esito sostituisciFile(const QString& percorso, const QByteArray& dati, const QString& appoggio) {
    FileNuovo nuovo(percorso, appoggio);
    if (Esito e = nuovo.apri(); !e)
        return e;
    if (Esito e = nuovo.scrivi(dati); !e)
        return e;
    return nuovo.metti();
}

bool eNomeTemporaneo(const QString& nome) {
    // Takes a bare file name, since the text must begin with the dot: ".lista.0000002a.nuovo"
    // matches, "dati/.lista.0000002a.nuovo" and ".lista.nuovo" do not.
    static const QRegularExpression modello(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.nuovo$"));
    return modello.match(nome).hasMatch();
}
