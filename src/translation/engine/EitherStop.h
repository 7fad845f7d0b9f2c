// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stop_token>
#include <utility>

namespace qm::TranslationEngine {

// One stop token that is requested as soon as either of two others is: work
// that its owner stops (a newer attempt, a closed view) and that its pool
// stops (a drain, the application quitting) hands the engine this one.
class EitherStop {
public:
    EitherStop(std::stop_token first, std::stop_token second)
        : m_first(std::move(first), Request{&m_source}), m_second(std::move(second), Request{&m_source})
    {
    }
    EitherStop(const EitherStop&) = delete;
    EitherStop& operator=(const EitherStop&) = delete;

    std::stop_token token() const { return m_source.get_token(); }

private:
    struct Request {
        std::stop_source* source;
        void operator()() const { source->request_stop(); }
    };

    std::stop_source m_source; // before the callbacks, which may request it as they are made
    std::stop_callback<Request> m_first;
    std::stop_callback<Request> m_second;
};

} // namespace qm::TranslationEngine
