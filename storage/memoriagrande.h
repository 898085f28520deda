#pragma once

#include <cstddef>
#include <new>

// Memory for the big tables filled at start-up: the municipality list and the archive lists.
// They come from one region of the address space that asks the system for 2 MB pages (Linux's
// transparent huge pages, where they are enabled "on request" or always). Filling a table then
// costs one page fault per 2 MB instead of one per 4 KB; on a virtual machine a fault costs some
// 10 µs, and the faults were most of what filling the tables cost.
//
// The region hands out memory one piece after the other. A piece given back is reused when it is
// the last one handed out (a list emptied and filled again, a table replaced by its reload);
// otherwise it stays taken until the program ends. Whatever the region cannot give comes from
// the ordinary heap, as it does everywhere when the system has no such region to offer and in
// the sanitizer builds, which must see every block.
namespace memoriagrande {
void* prendi(std::size_t byte) noexcept;        // nullptr: take it from the heap
bool rendi(void* p, std::size_t byte) noexcept; // false: p is not from the region
bool contiene(const void* p) noexcept;
} // namespace memoriagrande

template <class T> struct AllocatoreGrande {
    using value_type = T;

    AllocatoreGrande() noexcept = default;
    template <class U> AllocatoreGrande(const AllocatoreGrande<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (void* p = memoriagrande::prendi(n * sizeof(T)))
            return static_cast<T*>(p);
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (!memoriagrande::rendi(p, n * sizeof(T)))
            ::operator delete(p);
    }

    template <class U> bool operator==(const AllocatoreGrande<U>&) const noexcept { return true; }
};
