// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "speech/whisper/WhisperEngine.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/WhisperEngineBackend.h"
#include "speech/whisper/WhisperTokenizer.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace qm::test {

// A Whisper-family engine that answers with scripted results. It decodes
// `windows` windows, asking the window callback after each and stopping at the
// first "stop"; `windowCalls` counts the questions.
//
// With `withTokenizer` it has a tokenizer that gives one token a UTF-16 unit,
// so `prompts` reads back the prompt text of each transcription.
class FakeWhisperEngine final : public WhisperEngine, private WhisperTokenizer {
public:
    std::vector<WhisperResult> results;
    int windows = 3;
    std::atomic_int windowCalls = 0;
    std::atomic_int transcriptions = 0;
    bool withTokenizer = false;

    const WhisperTokenizer* tokenizer() const override { return withTokenizer ? this : nullptr; }

    std::vector<WhisperResult> transcribe(const QString&, const DecodingOptions& options, const WindowCallback& window,
                                          std::stop_token token) override
    {
        return decode(options, window, token);
    }
    std::vector<WhisperResult> transcribe(const std::vector<float>&, const DecodingOptions& options,
                                          const WindowCallback& window, std::stop_token token) override
    {
        return decode(options, window, token);
    }

    // The prompt of each transcription so far, read back through the
    // tokenizer; empty for one without a prompt.
    std::vector<QString> prompts() const
    {
        std::lock_guard lock(m_mutex);
        return m_prompts;
    }

private:
    std::vector<int> encode(const QString& text) const override
    {
        std::vector<int> tokens;
        for (const QChar c : text)
            tokens.push_back(c.unicode());
        return tokens;
    }

    std::vector<WhisperResult> decode(const DecodingOptions& options, const WindowCallback& window,
                                      const std::stop_token& token)
    {
        {
            QString prompt;
            for (const int t : options.promptTokens.value_or(std::vector<int>{}))
                prompt += QChar(char16_t(t));
            std::lock_guard lock(m_mutex);
            m_prompts.push_back(prompt);
        }
        ++transcriptions;
        for (int i = 0; i < windows; ++i) {
            throwIfCancelled(token);
            ++windowCalls;
            if (window && !window())
                break;
        }
        return results;
    }

    mutable std::mutex m_mutex;
    std::vector<QString> m_prompts;
};

// Creates fake engines. It can report the platform unavailable, fail a
// creation on request, or hold a creation until the test releases it (or its
// token stops, when `holdHonoursStop`).
class FakeWhisperBackend final : public WhisperEngineBackend {
public:
    bool available = true;
    std::exception_ptr failure;
    bool holdHonoursStop = true;

    bool isAvailable() const override { return available; }

    std::shared_ptr<WhisperEngine> create(const WhisperEngineConfiguration& configuration,
                                          std::stop_token token) override
    {
        std::unique_lock lock(m_mutex);
        m_configurations.push_back(configuration);
        ++m_creations;
        ++m_waiting;
        m_changed.notify_all();
        if (holdHonoursStop)
            m_changed.wait(lock, token, [this] { return !m_hold; });
        else
            m_changed.wait(lock, [this] { return !m_hold; });
        --m_waiting;
        if (token.stop_requested() && holdHonoursStop)
            throw CancellationError();
        if (failure)
            std::rethrow_exception(failure);
        auto engine = std::make_shared<FakeWhisperEngine>();
        m_engines.push_back(engine);
        return engine;
    }

    // Creations block from now until `release`.
    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_hold = true;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_hold = false;
        }
        m_changed.notify_all();
    }
    // Waits (up to ten seconds) until a creation is held.
    bool waitForHeldCreation()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_waiting > 0; });
    }

    int creations() const
    {
        std::lock_guard lock(m_mutex);
        return m_creations;
    }
    std::vector<WhisperEngineConfiguration> configurations() const
    {
        std::lock_guard lock(m_mutex);
        return m_configurations;
    }
    std::vector<std::shared_ptr<FakeWhisperEngine>> engines() const
    {
        std::lock_guard lock(m_mutex);
        return m_engines;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_hold = false;
    int m_waiting = 0;
    int m_creations = 0;
    std::vector<WhisperEngineConfiguration> m_configurations;
    std::vector<std::shared_ptr<FakeWhisperEngine>> m_engines;
};

} // namespace qm::test
