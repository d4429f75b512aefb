/*
 * Defines malloc, calloc and realloc itself, adds one to a global count on each call while a flag
 * is on, then forwards to glibc's __libc_ functions, since calling the plain names here would
 * recurse.
 */
#include "alloc_count.h"

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
}

namespace kestora::bench {
namespace {

// The hooks have no other way to reach the counter than a global.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void Count() {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

void StartCountingAllocations() {
  // Zeroed before the flag goes up, so no call already counted is wiped.
  allocations = 0;
  counting = true;
}

long StopCountingAllocations() {
  counting = false;
  return allocations;
}

}  // namespace kestora::bench

extern "C" {
void* malloc(std::size_t size) {
  kestora::bench::Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  kestora::bench::Count();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
  kestora::bench::Count();
  return __libc_realloc(pointer, size);
}
}
