// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "core/roles/TranscriptionControl.h"
#include "core/types/LiveSpeechSession.h"
#include "support/fakes/CallRecorder.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace qm::test {

// The transcription service as the test scripts it: a model preparation ends
// when the test calls `pendingPreparation`; the file and link entries answer
// through `media` and `link`; the sample entry answers at once with the text,
// cancellation or failure the test chose, or runs until it is stopped and then
// ends cancelled as an engine does, and keeps what it was given. Every
// call is recorded; the entries may be called from any thread.
class FakeTranscriptionControl final : public TranscriptionControl, public CallRecorder {
public:
    enum class Outcome { text, cancelled, failed, untilStopped };

    // What the sample entry was given.
    struct SampleCall {
        std::size_t sampleCount = 0;
        QString sourceName;
        bool saveToHistory = false;
        std::optional<LanguageChoice> language;
        bool quiet = true;
        bool interactive = true;
        // The live session the samples were a chunk of, and its prompt then.
        std::weak_ptr<LiveSpeechSession> session;
        QString prompt;
    };

    explicit FakeTranscriptionControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("transcription", journal)
    {
    }

    std::function<void()> pendingPreparation;
    std::function<bool(const QString&)> media = [](const QString&) { return true; };
    std::function<bool(const QString&)> link = [](const QString&) { return true; };
    Outcome outcome = Outcome::text;
    // Runs inside the sample entry before it answers, on the caller's thread:
    // a test holds the entry there as a busy engine would.
    std::function<void(std::stop_token)> duringTranscribe;
    QString text = QStringLiteral("hello there");
    // What a failed outcome throws; without it, an error of the engine's own words.
    std::exception_ptr failure;
    QString progressNote;

    void prepareSpeechModel(std::function<void()> done) override
    {
        record("prepareSpeechModel");
        pendingPreparation = std::move(done);
    }
    void loadModel(const QString& modelName, bool, bool, NoteRelay, std::stop_token) override
    {
        record("loadModel(" + modelName + ")");
    }
    bool transcribeMedia(const QString& mediaPath, std::stop_token) override
    {
        record("transcribeMedia");
        return media(mediaPath);
    }
    bool transcribeLink(const QString& address, std::stop_token) override
    {
        record("transcribeLink");
        return link(address);
    }
    void exportSRT(const QString&) override { record("exportSRT"); }

    QString transcribe(std::vector<float> samples, const QString& sourceName, bool saveToHistory,
                       std::optional<LanguageChoice> language, bool quiet, bool interactive,
                       std::stop_token stop) override
    {
        return transcribeInSession(std::move(samples), sourceName, saveToHistory, language, quiet, interactive,
                                   std::move(stop), nullptr);
    }
    QString transcribeInSession(std::vector<float> samples, const QString& sourceName, bool saveToHistory,
                                std::optional<LanguageChoice> language, bool quiet, bool interactive,
                                std::stop_token stop, std::shared_ptr<LiveSpeechSession> session) override
    {
        record("transcribe");
        {
            std::lock_guard lock(m_mutex);
            m_sampleCalls.push_back({samples.size(), sourceName, saveToHistory, language, quiet, interactive,
                                     session, session ? session->prompt() : QString()});
        }
        if (duringTranscribe)
            duringTranscribe(stop);
        switch (outcome) {
        case Outcome::untilStopped: {
            std::unique_lock lock(m_mutex);
            std::condition_variable_any().wait(lock, stop, [] { return false; });
            throw CancellationError();
        }
        case Outcome::cancelled:
            throw CancellationError();
        case Outcome::failed:
            if (failure)
                std::rethrow_exception(failure);
            throw std::runtime_error("The speech engine stopped");
        case Outcome::text:
            break;
        }
        return text;
    }
    void setProgressNote(const QString& note) override
    {
        record("setProgressNote");
        std::lock_guard lock(m_mutex);
        progressNote = note;
    }

    // The published state the tools read; `progressNote` above is its note.
    ToolState published;
    ToolState toolState() const override
    {
        std::lock_guard lock(m_mutex);
        ToolState state = published;
        state.progressNote = progressNote;
        return state;
    }
    // Changes the published state as the service does from its worker.
    void publish(const std::function<void(ToolState&, QString& note)>& change)
    {
        std::lock_guard lock(m_mutex);
        change(published, progressNote);
    }
    void setLastJobFailed(bool failed) override
    {
        std::lock_guard lock(m_mutex);
        published.lastJobFailed = failed;
    }
    void cancel() override
    {
        record("cancel");
        std::lock_guard lock(m_mutex);
        published.cancelRequested = true;
    }
    void cancelRemoteTranscription() override { record("cancelRemoteTranscription"); }

    std::vector<SampleCall> sampleCalls() const
    {
        std::lock_guard lock(m_mutex);
        return m_sampleCalls;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<SampleCall> m_sampleCalls;
};

} // namespace qm::test
