#pragma once
// Counts heap allocations (malloc, calloc, realloc; operator new goes through malloc) made while
// counting is on. The hooks replace the C library's functions in the benchmark binary only.
namespace kestora::bench {

void StartCountingAllocations();
// Stops counting; returns the allocations made since the start.
long StopCountingAllocations();

}  // namespace kestora::bench
