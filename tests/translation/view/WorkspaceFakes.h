// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Doubles for the translation workspace: a chunked translation the test
// drives step by step on the run's worker, a system translator with a fake
// host, a model preparation the test finishes, and a files chooser.

#include "base/CancellationError.h"
#include "translation/engine/ChunkedTranslation.h"
#include "translation/view/SourceFileChooser.h"
#include "translation/view/TranslationModelPreparation.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace qm::test {

// The engine's chunked translation: each call records its request and then
// waits on the worker for what the test hands it: steps (run there, with the
// request's callbacks), then a reply or an error. A stop ends the wait with
// the cancellation error.
class ScriptedChunked {
public:
    using Step = std::function<void(const TranslationEngine::ChunkedRequest&)>;

    std::function<TranslationEngine::ChunkReport(const TranslationEngine::ChunkedRequest&, std::stop_token)> function()
    {
        return [this](const TranslationEngine::ChunkedRequest& request, std::stop_token token) {
            return run(request, token);
        };
    }

    // Runs `step` on the waiting call's worker and returns once it has run.
    void step(Step step)
    {
        std::unique_lock lock(m_mutex);
        const int target = m_stepsRun + int(m_steps.size()) + 1;
        m_steps.push_back(std::move(step));
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_stepsRun >= target; });
    }
    void reply(const QString& text) { end(text, nullptr); }
    void fail(std::exception_ptr error) { end({}, std::move(error)); }

    int calls() const
    {
        std::lock_guard lock(m_mutex);
        return int(m_requests.size());
    }
    // The calls that ended with the cancellation error because they were stopped.
    int cancelledCalls() const
    {
        std::lock_guard lock(m_mutex);
        return m_cancelledCalls;
    }
    // Blocks until `count` calls have started.
    void waitForCalls(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return int(m_requests.size()) >= count; });
    }
    TranslationEngine::ChunkedRequest request(int index) const
    {
        std::lock_guard lock(m_mutex);
        return m_requests.at(std::size_t(index));
    }

private:
    struct End {
        QString text;
        std::exception_ptr error;
    };

    void end(const QString& text, std::exception_ptr error)
    {
        std::lock_guard lock(m_mutex);
        m_ends.push_back({text, std::move(error)});
        m_changed.notify_all();
    }

    TranslationEngine::ChunkReport run(const TranslationEngine::ChunkedRequest& request, std::stop_token token)
    {
        std::unique_lock lock(m_mutex);
        m_requests.push_back(request);
        m_changed.notify_all();
        while (true) {
            // A stopped call never takes what was meant for a later one.
            if (token.stop_requested()
                || !m_changed.wait(lock, token, [&] { return !m_steps.empty() || !m_ends.empty(); })
                || token.stop_requested()) {
                ++m_cancelledCalls;
                throw CancellationError();
            }
            if (!m_steps.empty()) {
                Step next = std::move(m_steps.front());
                m_steps.pop_front();
                lock.unlock();
                next(request);
                lock.lock();
                ++m_stepsRun;
                m_changed.notify_all();
                continue;
            }
            End finished = std::move(m_ends.front());
            m_ends.pop_front();
            if (finished.error)
                std::rethrow_exception(finished.error);
            return {finished.text, {}, 1};
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<TranslationEngine::ChunkedRequest> m_requests;
    std::deque<Step> m_steps;
    std::deque<End> m_ends;
    int m_stepsRun = 0;
    int m_cancelledCalls = 0;
};

// The engine's model preparation: admits the models it is told to, records
// each preparation and lets the test report progress and finish it.
class FakeModelPreparation final : public TranslationModelPreparation {
public:
    struct Call {
        BuiltinModel model;
        std::function<void(const QString&)> status;
        std::stop_token token;
        std::function<void(std::exception_ptr)> done;
    };

    std::vector<BuiltinModel> admitted;
    QString refusal = u"This local AI model is not available on this platform."_qs;
    std::vector<Call> calls;

    Admission admission(BuiltinModel model) const override
    {
        const bool allowed = std::find(admitted.begin(), admitted.end(), model) != admitted.end();
        return {model, {}, allowed, allowed ? QString() : refusal};
    }
    void prepare(BuiltinModel model, std::function<void(const QString&)> status, std::stop_token token,
                 std::function<void(std::exception_ptr)> done) override
    {
        calls.push_back({model, std::move(status), std::move(token), std::move(done)});
    }
    // Ends call `index` as the engine would: a stopped call with the cancellation error.
    void finish(std::size_t index, std::exception_ptr error = nullptr)
    {
        Call& call = calls.at(index);
        if (!error && call.token.stop_requested())
            error = std::make_exception_ptr(CancellationError());
        call.done(error);
    }
};

// The files panel's dialogs: records what was asked; the test emits `chosen`.
class FakeSourceFileChooser final : public SourceFileChooser {
public:
    QStringList asked;
    QStringList filters;
    void chooseFiles(const QString&, const QString&, const QStringList& nameFilters) override
    {
        asked.append(u"files"_qs);
        filters = nameFilters;
    }
    void chooseFolder(const QString&, const QString&) override { asked.append(u"folder"_qs); }
};

} // namespace qm::test
