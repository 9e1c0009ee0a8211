// The one blocking wait of a Linux backend: its connection to the window
// system and the wait source's handles in one poll, then the source's turn.
#pragma once

#include "Platform.h"

#include <cerrno>
#include <poll.h>
#include <vector>

class TConnectionWait {
public:
    // The wait source a bridge gives (one at a time; nullptr: none).
    void SetSource(TWaitSource* source) { source_ = source; }
    // A source of the backend's own (the desktop's settings), for as long as it runs.
    void AddOwnSource(TWaitSource* source) { own_.push_back(source); }

    // Until connection can be read, a handle of a source is ready, or
    // timeoutMs (-1: no limit) has passed; what was found on connection.
    short Poll(int connection, int timeoutMs)
    {
        handles_.clear();
        handles_.push_back({connection, POLLIN, 0});
        polled_.clear();
        firsts_.clear();
        for (TWaitSource* s : own_)
            polled_.push_back(s);
        if (source_)
            polled_.push_back(source_);
        for (TWaitSource* s : polled_) {
            firsts_.push_back(handles_.size());
            s->Prepare(handles_, timeoutMs);
        }
        fds_.clear();
        for (const TWaitHandle& h : handles_)
            fds_.push_back({h.Fd, h.Events, 0});
        while (poll(fds_.data(), fds_.size(), timeoutMs) < 0 && errno == EINTR) {
        }
        for (std::size_t i = 0; i < fds_.size(); ++i)
            handles_[i].Revents = fds_[i].revents;
        return handles_[0].Revents;
    }

    // Each source the last Poll asked, with what it found of its own handles.
    void Dispatch()
    {
        for (std::size_t i = 0; i < polled_.size(); ++i) {
            std::size_t end = i + 1 < firsts_.size() ? firsts_[i + 1] : handles_.size();
            mine_.assign(handles_.begin() + static_cast<std::ptrdiff_t>(firsts_[i]),
                         handles_.begin() + static_cast<std::ptrdiff_t>(end));
            polled_[i]->Dispatch(mine_);
        }
    }

private:
    TWaitSource* source_ = nullptr;
    std::vector<TWaitSource*> own_;
    std::vector<TWaitSource*> polled_; // by the last Poll, in its order
    std::vector<TWaitHandle> handles_, mine_;
    std::vector<std::size_t> firsts_; // where each source's handles begin
    std::vector<pollfd> fds_;
};
