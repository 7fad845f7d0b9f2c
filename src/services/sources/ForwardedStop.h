// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stop_token>
#include <utility>

namespace qm {

// A stop source of one's own that also stops when `from` does, for as long
// as this object lives: a job that has its own stop (a removed source) and
// runs on a pool that can drain (the quit) works under `token()`, which
// either ends.
class ForwardedStop {
public:
    ForwardedStop(std::stop_source own, std::stop_token from)
        : m_own(std::move(own)), m_forward(std::move(from), Forward{m_own})
    {
    }
    ForwardedStop(const ForwardedStop&) = delete;
    ForwardedStop& operator=(const ForwardedStop&) = delete;

    std::stop_token token() const { return m_own.get_token(); }

private:
    struct Forward {
        std::stop_source source;
        void operator()() { source.request_stop(); }
    };

    std::stop_source m_own;
    std::stop_callback<Forward> m_forward; // last: it may stop `m_own` at once
};

} // namespace qm
