// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "speech/nemotron/StreamingAsrBackend.h"
#include "speech/nemotron/StreamingAsrError.h"
#include "speech/nemotron/StreamingAsrManager.h"
#include "speech/nemotron/StreamingAsrModels.h"
#include "support/Gate.h"
#include "support/fakes/CallRecorder.h"

#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace qm::test {

// The fake's whole behaviour, shared by the backend and every manager it made.
struct FakeStreamingScript {
    std::atomic<bool> failLoad = false;
    std::atomic<bool> failManagerLoad = false;
    std::atomic<bool> failProcess = false;
    // Fails only the arrays of this length (0: none).
    std::atomic<std::size_t> failProcessLength = 0;
    std::atomic<bool> failFinish = false;
    Gate loadGate{Gate::State::open};
    Gate managerLoadGate{Gate::State::open};
    Gate processGate{Gate::State::open};
    // Called at the start of each process call with the slice's length.
    std::function<void(std::size_t)> onProcess;
};

struct FakeStreamingModels final : StreamingAsrModels {
    QString folder;
};

// A manager whose words come from sample counts: each processed array adds
// the word "w<count>", reported as the whole text so far; the final text
// carries whitespace around it for the engine to trim.
class FakeStreamingManager final : public StreamingAsrManager {
public:
    FakeStreamingManager(int number, FakeStreamingScript& script, std::function<void(const QString&)> record)
        : m_name(u"m"_qs + QString::number(number)), m_script(script), m_record(std::move(record))
    {
    }

    void loadModels(const std::shared_ptr<const StreamingAsrModels>&) override
    {
        m_record(m_name + u".loadModels"_qs);
        m_script.managerLoadGate.pass();
        if (m_script.failManagerLoad)
            throw StreamingAsrError(u"The manager refused the models."_qs);
    }
    void reset() override
    {
        m_record(m_name + u".reset"_qs);
        std::lock_guard lock(m_mutex);
        m_words.clear();
    }
    void setLanguage(const std::optional<QString>& language) override
    {
        m_record(m_name + u".setLanguage("_qs + language.value_or(u"auto"_qs) + u')');
        std::lock_guard lock(m_mutex);
        m_language = language;
    }
    void setPartialCallback(PartialCallback callback) override
    {
        std::lock_guard lock(m_mutex);
        m_partial = std::move(callback);
    }
    void process(std::span<const float> samples, std::stop_token token) override
    {
        m_record(m_name + u".process("_qs + QString::number(samples.size()) + u')');
        if (m_script.onProcess)
            m_script.onProcess(samples.size());
        m_script.processGate.pass(token);
        if (m_script.failProcess || samples.size() == m_script.failProcessLength)
            throw StreamingAsrError(u"The manager could not process audio."_qs);
        PartialCallback partial;
        QString text;
        {
            std::lock_guard lock(m_mutex);
            m_words.append(u"w"_qs + QString::number(samples.size()));
            text = m_words.join(u' ');
            partial = m_partial;
        }
        if (partial)
            partial(text);
    }
    QString finish(std::stop_token) override
    {
        m_record(m_name + u".finish"_qs);
        if (m_script.failFinish)
            throw StreamingAsrError(u"The manager could not finish."_qs);
        std::lock_guard lock(m_mutex);
        return m_words.isEmpty() ? u" \n"_qs : u"  "_qs + m_words.join(u' ') + u"\n"_qs;
    }
    std::optional<QString> detectedLanguage() const override
    {
        std::lock_guard lock(m_mutex);
        return m_language.value_or(u"en"_qs);
    }
    void cleanup() override { m_record(m_name + u".cleanup"_qs); }

private:
    const QString m_name;
    FakeStreamingScript& m_script;
    std::function<void(const QString&)> m_record;
    mutable std::mutex m_mutex;
    QStringList m_words;
    std::optional<QString> m_language;
    PartialCallback m_partial;
};

// The deterministic backend of the streaming engine's tests: it records every
// call ("backend.loadModels(<folder>)", "backend.m1.process(8960)"), holds
// loads and processing at its gates, and fails on request.
class FakeStreamingAsrBackend final : public StreamingAsrBackend, public CallRecorder {
public:
    explicit FakeStreamingAsrBackend(QString cacheDirectory)
        : CallRecorder(u"backend"_qs, nullptr), m_cacheDirectory(std::move(cacheDirectory))
    {
    }

    FakeStreamingScript script;

    std::shared_ptr<const StreamingAsrModels> loadModels(const QString& variantDirectory) override
    {
        record(u"loadModels("_qs + variantDirectory + u')');
        script.loadGate.pass();
        if (script.failLoad)
            throw StreamingAsrError::requiresAppleSilicon();
        auto models = std::make_shared<FakeStreamingModels>();
        models->folder = variantDirectory;
        return models;
    }
    QString cacheDirectory() const override { return m_cacheDirectory; }
    std::unique_ptr<StreamingAsrManager> createManager() override
    {
        const int number = ++m_managers;
        record(u"createManager"_qs);
        return std::make_unique<FakeStreamingManager>(number, script, [this](const QString& call) { record(call); });
    }

    // The recorded calls that start with `prefix` ("m1.").
    QStringList callsOf(const QString& prefix) const
    {
        QStringList matching;
        for (const QString& call : calls()) {
            if (call.startsWith(u"backend."_qs + prefix))
                matching.append(call.mid(8));
        }
        return matching;
    }

private:
    const QString m_cacheDirectory;
    std::atomic<int> m_managers = 0;
};

} // namespace qm::test
