// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/askbar/answer/AskBarViewModel.h"
#include "support/Gate.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <vector>

namespace qm::test {

// A stand-in for the engine's quick answer: each question gets the reply
// scripted for it (by default an answer naming the question), optionally
// held at a gate first. It records what it was asked, with which context, and
// whether the request was stopped.
class ScriptedAskEngine {
public:
    struct Reply {
        QString draft;
        QString text;
        std::vector<AssistantRAGCitation> citations;
        std::optional<int> validationVersion;
        std::exception_ptr failure;
        Gate* gate = nullptr;
        // Hold at the gate even after a stop, as a slow engine does.
        bool ignoresStop = false;
    };

    void script(const QString& question, Reply reply)
    {
        std::lock_guard lock(m_mutex);
        m_replies.insert(question, std::move(reply));
    }

    AskBarViewModel::Asker asker()
    {
        return [this](const QString& question, const LLMQuery::LayeredContext& context,
                      const std::function<void(const QString&)>& onDraft, std::stop_token token) {
            Reply reply;
            {
                std::lock_guard lock(m_mutex);
                m_asked.push_back(question);
                m_contexts.push_back(context);
                reply = m_replies.value(question, Reply{{}, u"Answer to "_qs + question});
            }
            struct Finished {
                std::atomic<int>& count;
                ~Finished() { ++count; }
            } finished{m_finished};
            if (reply.gate) {
                try {
                    reply.gate->pass(reply.ignoresStop ? std::stop_token() : token);
                } catch (const CancellationError&) {
                    m_sawStop = true;
                    throw;
                }
            }
            if (token.stop_requested())
                m_sawStop = true;
            if (!reply.draft.isEmpty())
                onDraft(reply.draft);
            if (reply.failure)
                std::rethrow_exception(reply.failure);
            return LLMQuery::AskResult{reply.text, reply.citations, reply.validationVersion, false};
        };
    }

    std::vector<QString> asked() const
    {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }
    std::vector<LLMQuery::LayeredContext> contexts() const
    {
        std::lock_guard lock(m_mutex);
        return m_contexts;
    }
    int finished() const { return m_finished; }
    bool sawStop() const { return m_sawStop; }

private:
    mutable std::mutex m_mutex;
    QHash<QString, Reply> m_replies;
    std::vector<QString> m_asked;
    std::vector<LLMQuery::LayeredContext> m_contexts;
    std::atomic<int> m_finished{0};
    std::atomic<bool> m_sawStop{false};
};

} // namespace qm::test
