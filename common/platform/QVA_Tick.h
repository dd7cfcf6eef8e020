// Millisecond tick and high-resolution counter.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start, wrapping at 32 bits like the
// platform's tick count; compare ticks by unsigned difference.
uint32_t GetTickCount();
// A monotonic counter and its frequency in counts per second.
int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();
// Blocks the calling thread.
void Sleep(uint32_t Milliseconds);
