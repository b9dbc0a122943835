#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string_view>

// The replacement frees with free(); g++ cannot see that the pair matches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#if defined(__GLIBC__)
#include <execinfo.h>
#include <unistd.h>
#endif

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
thread_local long t_allocations = 0;

thread_local bool t_countingHere = false;

// With INK_ALLOCATION_STACKS set, each allocation counted prints its call
// stack to stderr: where a frame that should allocate nothing did. Set to
// "here", only the threads that made a counter print (the game's, not the
// store's writer, whose stacks would interleave with it).
#if defined(__GLIBC__)
thread_local bool t_inStack = false;
void printStack() {
    static const char* const setting = std::getenv("INK_ALLOCATION_STACKS");
    static const bool wanted = setting != nullptr;
    static const bool hereOnly = wanted && std::string_view(setting) == "here";
    if (!wanted || t_inStack || (hereOnly && !t_countingHere)) return;
    t_inStack = true;
    void* frames[40];
    const int n = backtrace(frames, 40);
    static const char kLine[] = "-- allocation\n";
    (void)!write(2, kLine, sizeof kLine - 1);
    backtrace_symbols_fd(frames, n, 2);
    t_inStack = false;
}
#else
void printStack() {}
#endif

void counted() {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        ++t_allocations;
        printStack();
    }
}
}  // namespace

// The C allocator is counted too: the physics library, SDL and SQLite take
// their memory from malloc, not from operator new. The sanitizer owns malloc
// in its builds, so there only operator new is counted.
// g++ says so with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define INK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define INK_ASAN 1
#endif
#endif
#if defined(INK_ASAN) || !defined(__GLIBC__)
namespace {
void* rawAlloc(std::size_t n) { return std::malloc(n); }
void* rawAligned(std::size_t align, std::size_t n) {
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}
}  // namespace
#else
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t n) {
    counted();
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
    counted();
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) {
    counted();
    return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
    counted();
    return __libc_memalign(align, n);
}
void* memalign(std::size_t align, std::size_t n) {
    counted();
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
    counted();
    void* p = __libc_memalign(align, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
namespace {
// Counted once, in operator new, not again in the malloc underneath.
void* rawAlloc(std::size_t n) { return __libc_malloc(n); }
void* rawAligned(std::size_t align, std::size_t n) { return __libc_memalign(align, n); }
}  // namespace
#endif

void* operator new(std::size_t n) {
    counted();
    if (void* p = rawAlloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The library's temporary buffers (stable_sort) use the nothrow form; it
// must come from malloc too, or freeing it here mismatches under ASan.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    counted();
    return rawAlloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    counted();
    return rawAlloc(n ? n : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
// Over-aligned types (the pool resources' blocks, SIMD buffers).
void* operator new(std::size_t n, std::align_val_t a) {
    counted();
    if (void* p = rawAligned(static_cast<std::size_t>(a), n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    counted();
    return rawAligned(static_cast<std::size_t>(a), n ? n : 1);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    counted();
    return rawAligned(static_cast<std::size_t>(a), n ? n : 1);
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace ink::test {

AllocationCounter::AllocationCounter() : threadStart_(t_allocations) {
    t_countingHere = true;
    g_allocations = 0;
    g_counting = true;
}
AllocationCounter::~AllocationCounter() { g_counting = false; }
long AllocationCounter::count() const { return g_allocations.load(); }
long AllocationCounter::countOnThisThread() const { return t_allocations - threadStart_; }

}  // namespace ink::test
