// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "tools/OutputBuffer.h"

#include <cerrno>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace quorvash::tools {

void TOutputBuffer::Flush() {
    const char* p = data_.get();
    std::size_t left = used_;
    while (left > 0) {
        const ssize_t written = ::write(fd_, p, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A non-blocking descriptor (some job runners hand one out) that is full for now:
            // wait until the reader makes room, then go on.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{fd_, POLLOUT, 0};
                if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
                    throw TWriteError("quorvash-names: cannot write the output: " +
                                      std::string(std::strerror(errno)));
                }
                continue;
            }
            if (errno == EPIPE) {
                throw TReaderGone();
            }
            throw TWriteError("quorvash-names: cannot write the output: " +
                              std::string(std::strerror(errno)));
        }
        p += written;
        left -= static_cast<std::size_t>(written);
    }
    used_ = 0;
}

} // namespace quorvash::tools
