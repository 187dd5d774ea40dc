#pragma once
// The process's resident memory as /proc/self/status gives it: what it holds now (VmRSS) and the
// most it held (VmHWM), which writing 5 to /proc/self/clear_refs brings down to what it holds.

#include <malloc.h>

#include <fstream>
#include <functional>
#include <string>

namespace pravec::bench {

// The figure of that line of /proc/self/status ("VmRSS:", "VmHWM:") in MB.
inline double statusMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key))
            return std::stod(line.substr(key.size())) / 1024;
    }
    return 0;
}

// The process's peak resident memory in MB while `work` ran.
inline double peakMegabytes(const std::function<void()>& work) {
    std::ofstream("/proc/self/clear_refs") << "5";
    work();
    return statusMegabytes("VmHWM:");
}

// What `work` added to the process's resident memory, in MB: at its peak, and still held when it
// returned. What the allocator keeps of freed memory is given back before and after, so that the
// growth is this work's own and what it holds is what it did not free.
struct Growth {
    double peak = 0, held = 0;
};
inline Growth residentGrowth(const std::function<void()>& work) {
    malloc_trim(0);
    const double before = statusMegabytes("VmRSS:");
    const double peak = peakMegabytes(work);
    malloc_trim(0);
    return {peak - before, statusMegabytes("VmRSS:") - before};
}

}  // namespace pravec::bench
