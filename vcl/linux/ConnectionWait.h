// The one blocking wait of a Linux backend: its connection to the window
// system and the wait source's handles in one poll, then the source's turn.
#pragma once

#include "Platform.h"

#include <cerrno>
#include <poll.h>
#include <vector>

class TConnectionWait {
public:
    void SetSource(TWaitSource* source) { source_ = source; }

    // Until connection can be read, a handle of the source is ready, or
    // timeoutMs (-1: no limit) has passed; what was found on connection.
    short Poll(int connection, int timeoutMs)
    {
        handles_.clear();
        handles_.push_back({connection, POLLIN, 0});
        if (source_)
            source_->Prepare(handles_, timeoutMs);
        fds_.clear();
        for (const TWaitHandle& h : handles_)
            fds_.push_back({h.Fd, h.Events, 0});
        while (poll(fds_.data(), fds_.size(), timeoutMs) < 0 && errno == EINTR) {
        }
        for (std::size_t i = 0; i < fds_.size(); ++i)
            handles_[i].Revents = fds_[i].revents;
        return handles_[0].Revents;
    }

    // The source's turn, with what the last Poll found of its own handles.
    void Dispatch()
    {
        if (!source_)
            return;
        handles_.erase(handles_.begin());
        source_->Dispatch(handles_);
    }

private:
    TWaitSource* source_ = nullptr;
    std::vector<TWaitHandle> handles_;
    std::vector<pollfd> fds_;
};
