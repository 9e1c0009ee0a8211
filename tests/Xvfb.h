// An Xvfb of a test's own, on a free display number: Xvfb picks one itself
// and tells it on a pipe, so tests running side by side never race for one.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

struct TXvfb {
    pid_t Pid = -1;
    std::string Display; // ":N"; empty where Xvfb did not start
};

// Xvfb with args after its own; its output dropped, and it dies with the test.
inline TXvfb StartXvfb(const std::vector<std::string>& args = {})
{
    TXvfb xvfb;
    int fds[2];
    if (pipe(fds) != 0)
        return xvfb;
    xvfb.Pid = fork();
    if (xvfb.Pid == 0) {
        close(fds[0]);
        prctl(PR_SET_PDEATHSIG, SIGKILL); // even a crashed test leaves nothing running
        std::string fd = std::to_string(fds[1]);
        std::vector<const char*> argv = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp"};
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        argv.push_back(nullptr);
        if (!freopen("/dev/null", "w", stdout))
            _exit(126);
        if (!freopen("/dev/null", "w", stderr))
            _exit(126);
        execv("/usr/bin/Xvfb", const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        xvfb.Display = ":" + number;
    return xvfb;
}
