// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "models/AdaptiveSetupInventory.h"
#include "services/transcription/GigaAMRecognizer.h"
#include "services/transcription/SampleSpeechEngines.h"
#include "speech/LocalInferenceSerialLane.h"

#include <QStringList>

#include <functional>
#include <stdexcept>

namespace qm::test {

// A GigaAM engine that answers from a script, one answer per call, and
// records what it was given. `onCall` runs inside each call (to stop a job
// mid-run, or to read the service's note at that moment).
class ScriptedGigaAM final : public GigaAMRecognizer {
public:
    std::vector<std::optional<QString>> answers;
    bool installed = true;
    std::vector<std::size_t> pieceSizes;
    std::function<void(int call)> onCall;

    LocalInferenceSerialLane& lane() override { return m_lane; }
    bool resolveInstallation() override { return installed; }
    std::optional<QString> transcribe(std::span<const float> samples, bool, Workload, const Progress&,
                                      std::stop_token) override
    {
        const int call = int(pieceSizes.size());
        pieceSizes.push_back(samples.size());
        if (onCall)
            onCall(call);
        return std::size_t(call) < answers.size() ? answers[std::size_t(call)] : std::nullopt;
    }

private:
    LocalInferenceSerialLane m_lane;
};

// Every engine of the sample entry scripted: each records its calls in
// `calls` ("streaming ru-RU", "fast", "server", "system en", ...) and answers
// what the test set. A `during…` hook runs inside the call, with the WAV path
// where there is one.
class FakeSampleSpeechEngines final : public SampleSpeechEngines {
public:
    QStringList calls;
    bool streamingLoaded = false;
    std::optional<StreamingText> streamingAnswer;
    std::optional<QString> streamingFailure;
    std::optional<QString> fastAnswer;
    std::optional<MLXAudioModelHandle> serverModel;
    QString serverAnswer;
    std::function<void(const QString& wavPath)> duringServer;
    SystemText systemAnswer;
    std::function<void(const QString& wavPath)> duringSystem;
    std::vector<Workload> systemWorkloads;
    std::vector<std::shared_ptr<LiveSpeechSession>> systemSessions;
    ScriptedGigaAM giga;

    bool streamingModelsLoaded() override { return streamingLoaded; }
    std::optional<StreamingText> transcribeStreaming(std::span<const float>, const std::optional<QString>& language,
                                                     Workload, const Status&, std::stop_token) override
    {
        calls.append(u"streaming "_qs + language.value_or(u"auto"_qs));
        if (streamingFailure)
            throw std::runtime_error(streamingFailure->toStdString());
        return streamingAnswer;
    }
    GigaAMRecognizer& gigaAM() override { return giga; }
    bool fastEngineSupports(const std::optional<QString>&) override { return true; }
    std::optional<QString> transcribeFast(std::span<const float>, const std::optional<QString>&, Workload,
                                          std::stop_token) override
    {
        calls.append(u"fast"_qs);
        return fastAnswer;
    }
    std::optional<MLXAudioModelHandle> readyServerModel(std::stop_token) override { return serverModel; }
    QString transcribeOnServer(const QString& wavPath, const std::optional<QString>& languageName,
                               const MLXAudioModelHandle&, std::stop_token) override
    {
        calls.append(u"server "_qs + languageName.value_or(u"auto"_qs));
        if (duringServer)
            duringServer(wavPath);
        return serverAnswer;
    }
    SystemText transcribeWithSystemEngine(const QString& wavPath, const std::optional<QString>& language,
                                          Workload workload, std::stop_token,
                                          std::shared_ptr<LiveSpeechSession> session) override
    {
        calls.append(u"system "_qs + language.value_or(u"auto"_qs));
        systemWorkloads.push_back(workload);
        systemSessions.push_back(std::move(session));
        if (duringSystem)
            duringSystem(wavPath);
        return systemAnswer;
    }
};

// An adaptive setup whose scans only count and whose verdict the test sets.
class FakeAdaptiveSetupInventory final : public AdaptiveSetupInventory {
public:
    int rescans = 0;
    bool nemotronVerified = false;

    std::shared_ptr<const MacHardwareSnapshot> hardware() const override { return nullptr; }
    void rescan(std::stop_token) override { ++rescans; }
    bool isNemotronVerifiedAtLastScan() const override { return nemotronVerified; }
};

} // namespace qm::test
