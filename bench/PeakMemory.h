#pragma once
// The process's peak resident memory, restartable, so a benchmark reports its own peak rather than
// the largest of every benchmark run before it in the same program.
#include <cstdio>
#include <cstring>

namespace bench {

// Starts the peak over from the memory resident now (Linux: writing 5 to clear_refs).
inline void ResetPeakResident() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// Peak resident memory since the last reset, in megabytes; 0 where it cannot be read.
inline double PeakResidentMb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0.0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            std::sscanf(line + 6, "%ld", &kb);
            break;
        }
    std::fclose(f);
    return static_cast<double>(kb) / 1024.0;
}

}  // namespace bench
