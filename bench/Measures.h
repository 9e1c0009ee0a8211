// What the window benchmarks share: a process's memory as the kernel counts
// it, quantiles of the rounds, and the table they print.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <vector>

// A field of /proc/PID/status in KiB; -1 when there is none.
inline long StatusKb(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size() + 1);
    return -1;
}

inline double Quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

inline void PrintHeading(const std::string& a, const std::string& b)
{
    std::printf("%-28s %12s %12s %8s\n", "median of rounds", a.c_str(), b.c_str(), "ratio");
}

// One row: quantile q of each program's figures, and their ratio.
inline void PrintRow(const char* what, const std::vector<double>& a, const std::vector<double>& b, double q)
{
    double va = Quantile(a, q), vb = Quantile(b, q);
    std::printf("%-28s %12.2f %12.2f %8.2f\n", what, va, vb, va / vb);
}
