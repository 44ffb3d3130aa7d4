#pragma once

// Counts the heap that a program takes, so that it can measure the most a piece of work holds at
// once. Include it in one source file of a program, and only in a program that wants the count.
// Ordinarily it replaces the global operator new and delete (the forms with an alignment are left
// to the library: they pair with their own delete). Under AddressSanitizer the sanitizer owns the
// heap, and code of the program that is not ours (libFuzzer's) frees blocks our operator new
// never made: there it counts through the sanitizer's allocation hooks instead.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZNS_HEAPCOUNT_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZNS_HEAPCOUNT_HOOKS 1
#endif
#endif

#ifdef ZNS_HEAPCOUNT_HOOKS
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC ships the sanitizer's run-time library without its interface headers.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}
#endif
#endif

namespace heapcount {

// Every block carries its size in front of it, so that the count needs nothing of the C library's.
inline constexpr std::size_t kHeader = alignof(std::max_align_t);
// Signed: under the hooks, blocks taken before the count began may be given back during it.
inline std::atomic<long long> g_live{0};
inline std::atomic<long long> g_peak{0};

inline void added(std::size_t size)
{
    const long long live = g_live.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
}

inline void removed(std::size_t size) { g_live.fetch_sub(static_cast<long long>(size)); }

inline void* allocate(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    added(size);
    return static_cast<char*>(block) + kHeader;
}

inline void* allocateOrNull(std::size_t size) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

inline void release(void* pointer)
{
    if (pointer == nullptr)
        return;
    void* block = static_cast<char*>(pointer) - kHeader;
    removed(*static_cast<std::size_t*>(block));
    std::free(block);
}

/// The most heap that `work` holds at once, past what was held before it.
template<typename Work>
std::size_t peakOf(Work&& work)
{
    const long long before = g_live.load();
    g_peak.store(before);
    work();
    const long long peak = g_peak.load() - before;
    return peak > 0 ? static_cast<std::size_t>(peak) : 0;
}

#ifdef ZNS_HEAPCOUNT_HOOKS
inline void onMalloc(const volatile void*, std::size_t size) { added(size); }
// The sanitizer calls the free hook while the block is still its own, so it still knows its size.
inline void onFree(const volatile void* pointer)
{
    removed(__sanitizer_get_allocated_size(const_cast<const void*>(pointer)));
}
inline const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
#endif

} // namespace heapcount

#ifndef ZNS_HEAPCOUNT_HOOKS

void* operator new(std::size_t size) { return heapcount::allocate(size); }
void* operator new[](std::size_t size) { return heapcount::allocate(size); }
void operator delete(void* pointer) noexcept { heapcount::release(pointer); }
void operator delete[](void* pointer) noexcept { heapcount::release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { heapcount::release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { heapcount::release(pointer); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return heapcount::allocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return heapcount::allocateOrNull(size); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { heapcount::release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { heapcount::release(pointer); }
#endif
