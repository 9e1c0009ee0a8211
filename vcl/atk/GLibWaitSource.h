// GLib's default main context, served from the layer's own message loop:
// the accessibility bridge does its bus work there.
#pragma once

#include "Platform.h"

#include <glib.h>

#include <vector>

class TGLibWaitSource : public TWaitSource {
public:
    TGLibWaitSource();
    ~TGLibWaitSource() override;
    TGLibWaitSource(const TGLibWaitSource&) = delete;
    TGLibWaitSource& operator=(const TGLibWaitSource&) = delete;

    void Prepare(std::vector<TWaitHandle>& handles, int& timeoutMs) override;
    void Dispatch(const std::vector<TWaitHandle>& handles) override;

private:
    GMainContext* context_;
    gint priority_ = 0;
    std::vector<GPollFD> fds_;
};
