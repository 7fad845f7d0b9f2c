// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <stop_token>

namespace qm {

// A stop source that is requested when the application starts to quit, or when
// its owner goes away, whichever comes first. A main-thread object hands its
// token to the background work it starts, so that work (a network request, a
// long read) ends promptly instead of holding up the exit of the process.
class QuitStopSource {
public:
    QuitStopSource();
    ~QuitStopSource();
    QuitStopSource(const QuitStopSource&) = delete;
    QuitStopSource& operator=(const QuitStopSource&) = delete;

    std::stop_token token() const { return m_source->get_token(); }
    void requestStop() { m_source->request_stop(); }

private:
    std::shared_ptr<std::stop_source> m_source;
};

} // namespace qm
