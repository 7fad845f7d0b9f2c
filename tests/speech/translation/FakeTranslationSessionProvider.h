// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/translation/TranslationSessionProvider.h"

#include <mutex>
#include <vector>

namespace qm::test {

// A translation service that answers only when the test says so, and records
// every session call with its language pair.
class FakeTranslationSessionProvider final : public TranslationSessionProvider {
public:
    struct Call {
        QString text;
        TranslationConfiguration configuration;
        Completion completion;
    };

    bool exists() const override { return true; }

    void translate(const QString& text, const TranslationConfiguration& configuration, Completion completion) override
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({text, configuration, std::move(completion)});
    }

    std::size_t callCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls.size();
    }
    Call call(std::size_t index) const
    {
        std::lock_guard lock(m_mutex);
        return m_calls.at(index);
    }
    // Answers call `index` from a thread of the service's own.
    void answer(std::size_t index, const QString& translated) { call(index).completion(translated, nullptr); }
    void fail(std::size_t index, std::exception_ptr error) { call(index).completion({}, std::move(error)); }

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

} // namespace qm::test
