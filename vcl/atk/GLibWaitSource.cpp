// One turn of GLib's main context split around the loop's wait: prepare and
// query before it, check and dispatch after it.
#include "GLibWaitSource.h"

TGLibWaitSource::TGLibWaitSource() : context_(g_main_context_default())
{
    // This thread is the context's owner from now on; nothing else iterates it.
    g_main_context_acquire(context_);
}

TGLibWaitSource::~TGLibWaitSource()
{
    g_main_context_release(context_);
}

void TGLibWaitSource::Prepare(std::vector<TWaitHandle>& handles, int& timeoutMs)
{
    g_main_context_prepare(context_, &priority_);
    gint timeout = -1;
    gint needed;
    while ((needed = g_main_context_query(context_, priority_, &timeout, fds_.data(), static_cast<gint>(fds_.size())))
           > static_cast<gint>(fds_.size()))
        fds_.resize(static_cast<std::size_t>(needed));
    fds_.resize(static_cast<std::size_t>(needed));
    for (const GPollFD& fd : fds_)
        handles.push_back({fd.fd, static_cast<short>(fd.events), 0});
    if (timeout >= 0 && (timeoutMs < 0 || timeout < timeoutMs))
        timeoutMs = timeout;
}

void TGLibWaitSource::Dispatch(const std::vector<TWaitHandle>& handles)
{
    for (std::size_t i = 0; i < fds_.size() && i < handles.size(); ++i)
        fds_[i].revents = static_cast<gushort>(handles[i].Revents);
    if (g_main_context_check(context_, priority_, fds_.data(), static_cast<gint>(fds_.size())))
        g_main_context_dispatch(context_);
}
