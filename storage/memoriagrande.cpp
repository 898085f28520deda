#include "storage/memoriagrande.h"

#include <cstdint>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define TARVESSI_CON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVESSI_CON_ASAN 1
#endif
#endif

#if defined(__linux__) && !defined(TARVESSI_CON_ASAN)
#include <sys/mman.h>
#include <unistd.h>
#define TARVESSI_REGIONE 1
#endif

namespace memoriagrande {

#ifdef TARVESSI_REGIONE

namespace {

constexpr std::size_t PAGINA_GRANDE = std::size_t(2) << 20;
// Address space only: what is never written is never backed by memory.
constexpr std::size_t AMPIEZZA = std::size_t(256) << 20;
// Small blocks gain nothing and would spread the tables over more pages.
constexpr std::size_t MINIMO = std::size_t(64) << 10;
constexpr std::size_t ALLINEAMENTO = 64;

struct Regione {
    std::mutex mutex;
    char* inizio = nullptr;
    std::size_t usati = 0;
    std::size_t ultimo = 0; // where the last piece handed out starts
    bool provata = false;

    bool apri() {
        if (provata)
            return inizio != nullptr;
        provata = true;
        void* p = mmap(nullptr, AMPIEZZA + PAGINA_GRANDE, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED)
            return false;
        // Aligned to a 2 MB page, so that every whole 2 MB of it can be one page.
        const auto indirizzo = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t allineato = (indirizzo + PAGINA_GRANDE - 1) & ~(PAGINA_GRANDE - 1);
        if (allineato > indirizzo)
            munmap(p, allineato - indirizzo);
        if (const std::size_t coda = PAGINA_GRANDE - (allineato - indirizzo); coda > 0)
            munmap(reinterpret_cast<char*>(allineato) + AMPIEZZA, coda);
        inizio = reinterpret_cast<char*>(allineato);
#ifdef MADV_HUGEPAGE
        madvise(inizio, AMPIEZZA, MADV_HUGEPAGE); // where refused, ordinary pages
#endif
        return true;
    }
};

// Never destroyed: a table that outlives it (the municipality table is a global) still gives
// its memory back at exit.
Regione& regione() {
    static Regione& r = *new Regione;
    return r;
}

} // namespace

void* prendi(std::size_t byte) noexcept {
    if (byte < MINIMO)
        return nullptr;
    Regione& r = regione();
    std::lock_guard blocco(r.mutex);
    if (!r.apri())
        return nullptr;
    const std::size_t posto = (r.usati + ALLINEAMENTO - 1) & ~(ALLINEAMENTO - 1);
    if (byte > AMPIEZZA - posto)
        return nullptr;
    r.ultimo = posto;
    r.usati = posto + byte;
    return r.inizio + posto;
}

bool rendi(void* p, std::size_t byte) noexcept {
    Regione& r = regione();
    std::lock_guard blocco(r.mutex);
    char* c = static_cast<char*>(p);
    if (!r.inizio || c < r.inizio || c >= r.inizio + AMPIEZZA)
        return false;
    const std::size_t posto = std::size_t(c - r.inizio);
    if (posto == r.ultimo && posto + byte == r.usati) {
        // The last piece: the next one starts here again. Only this one step back is taken;
        // the region does not remember the pieces before it.
        r.usati = r.ultimo;
        return true;
    }
    // Any other piece stays taken, but the pages wholly inside it go back to the system, so a
    // list that grows again and again in a long session does not keep its old copies.
    static const std::size_t pagina = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t da = (posto + pagina - 1) & ~(pagina - 1);
    const std::size_t a = (posto + byte) & ~(pagina - 1);
    if (a > da)
        madvise(r.inizio + da, a - da, MADV_DONTNEED);
    return true;
}

bool contiene(const void* p) noexcept {
    Regione& r = regione();
    std::lock_guard blocco(r.mutex);
    const char* c = static_cast<const char*>(p);
    return r.inizio && c >= r.inizio && c < r.inizio + AMPIEZZA;
}

#else

void* prendi(std::size_t) noexcept {
    return nullptr;
}

bool rendi(void*, std::size_t) noexcept {
    return false;
}

bool contiene(const void*) noexcept {
    return false;
}

#endif

} // namespace memoriagrande
