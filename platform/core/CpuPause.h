#pragma once
// One step of a spin wait: tells the processor this thread is waiting, so it neither floods the memory
// system with its reads nor takes resources from the core's other thread. Where there is no such
// instruction, the thread gives up its turn instead.

#include <thread>

inline void CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}
