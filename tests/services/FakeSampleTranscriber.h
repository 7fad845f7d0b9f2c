// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "services/capture/SampleTranscriber.h"

#include <QString>

#include <mutex>
#include <stdexcept>

namespace qm::test {

// The transcription service's sample entry, answering at once with the text,
// cancellation or failure the test chose, and recording what it was given.
class FakeSampleTranscriber final : public SampleTranscriber {
public:
    enum class Outcome { text, cancelled, failed };

    // What one transcribe() call was given, with the samples reduced to their number.
    struct Call {
        std::size_t sampleCount = 0;
        QString sourceName;
        bool saveToHistory = false;
        std::optional<LanguageChoice> language;
        bool quiet = true;
        bool interactive = true;
    };

    // The call is recorded before the outcome is chosen, so cancelled and failed calls show up in
    // calls() too. The stop token is ignored: cancellation comes from `outcome` alone.
    QString transcribe(std::vector<float> samples, const QString& sourceName, bool saveToHistory,
                       std::optional<LanguageChoice> language, bool quiet, bool interactive,
                       std::stop_token) override
    {
        {
            // The inner block releases the lock before the outcome is acted on, so it covers the
            // list of calls and nothing else.
            std::lock_guard lock(m_mutex);
            m_calls.push_back({samples.size(), sourceName, saveToHistory, language, quiet, interactive});
        }
        switch (outcome) {
        case Outcome::cancelled:
            throw CancellationError();
        case Outcome::failed:
            throw std::runtime_error("The speech engine stopped");
        case Outcome::text:
            break;
        }
        return text;
    }

    void setProgressNote(const QString& note) override { progressNote = note; }

    // Returns a copy made under the lock, so a test can walk through it while another thread is
    // still adding calls.
    std::vector<Call> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    // Read by transcribe() without the lock, as is `text`, so set both before the call begins.
    Outcome outcome = Outcome::text;
    QString text = QStringLiteral("hello there");
    QString progressNote;

private:
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

} // namespace qm::test
