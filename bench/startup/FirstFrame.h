// The line both start-up programs print at their first complete frame, read by first_frame_probe:
// "first-frame <CLOCK_MONOTONIC ns> <CPU µs of the process so far> <of it in user mode> <in the
// kernel>". Plain POSIX, no Qt, so that
// the real program and the bare one report in exactly the same way.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

inline void ReportFirstFrame() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    const long long userMicros = self.ru_utime.tv_sec * 1000000LL + self.ru_utime.tv_usec;
    const long long systemMicros = self.ru_stime.tv_sec * 1000000LL + self.ru_stime.tv_usec;
    std::printf("first-frame %lld %lld %lld %lld\n", now.tv_sec * 1000000000LL + now.tv_nsec,
                userMicros + systemMicros, userMicros, systemMicros);
    std::fflush(stdout);
    // FIRST_FRAME_SMAPS=FILE keeps the memory map as it stands now, to see where memory goes.
    if (const char* keep = std::getenv("FIRST_FRAME_SMAPS")) {
        std::FILE* in = std::fopen("/proc/self/smaps", "r");
        std::FILE* out = std::fopen(keep, "w");
        char chunk[4096];
        for (std::size_t n; in && out && (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
            std::fwrite(chunk, 1, n, out);
        if (in) std::fclose(in);
        if (out) std::fclose(out);
    }
}
