#pragma once

// Counts the heap that operator new hands out, so that a program can measure the most a piece of
// work holds at once. Replaces the global operator new and delete: include it in one source file
// of a program, and only in a program that wants the count.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace heapcount {

// Every block carries its size in front of it, so that the count needs nothing of the C library's.
inline constexpr std::size_t kHeader = alignof(std::max_align_t);
inline std::atomic<std::size_t> g_live{0};
inline std::atomic<std::size_t> g_peak{0};

inline void* allocate(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t live = g_live.fetch_add(size) + size;
    std::size_t peak = g_peak.load();
    while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
    }
    return static_cast<char*>(block) + kHeader;
}

inline void release(void* pointer)
{
    if (pointer == nullptr)
        return;
    void* block = static_cast<char*>(pointer) - kHeader;
    g_live.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

/// The most heap that `work` holds at once, past what was held before it.
template<typename Work>
std::size_t peakOf(Work&& work)
{
    const std::size_t before = g_live.load();
    g_peak.store(before);
    work();
    return g_peak.load() - before;
}

} // namespace heapcount

void* operator new(std::size_t size) { return heapcount::allocate(size); }
void* operator new[](std::size_t size) { return heapcount::allocate(size); }
void operator delete(void* pointer) noexcept { heapcount::release(pointer); }
void operator delete[](void* pointer) noexcept { heapcount::release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { heapcount::release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { heapcount::release(pointer); }
