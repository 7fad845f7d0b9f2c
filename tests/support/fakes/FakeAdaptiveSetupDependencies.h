// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "models/adaptive/AdaptiveSetupDependencies.h"
#include "support/StopWait.h"
#include "support/fakes/CallRecorder.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace qm::test {

// The setup controller's dependencies with answers a test sets. Every call is
// recorded ("adaptive.<call>"); the work of a call is a hook the test may
// replace (it runs on the controller's worker thread). Set everything before
// the controller runs.
class FakeAdaptiveSetupDependencies final : public AdaptiveSetupDependencies, public CallRecorder {
public:
    using Work = std::function<void(const NoteSink& notes, std::stop_token token)>;

    explicit FakeAdaptiveSetupDependencies(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("adaptive", journal)
    {
    }

    // Answers.
    HardwareAndPlan blockingScan;
    // Has to be set before a background scan is asked for: it is called without a check, unlike
    // the preload hooks below, and calling an empty std::function throws std::bad_function_call.
    std::function<VerifiedScanResult(std::stop_token)> verifiedScan;
    AdaptiveLocalEngineVerification currentEngines;
    // A model whose id is missing here is answered as not available offline.
    AdaptiveModelIDs availableOffline;
    bool adoptionSucceeds = true;
    bool runtimeVerified = true;
    // Handed back once the install hook has run; it holds no value unless a test sets one.
    std::optional<QString> runtimeInstallFailure;
    QString runtimeFolder;

    // Work of the preloads; each does nothing unless set.
    Work speechWork;
    Work languageModelWork;
    Work voiceWork;
    Work qwenVoiceWork;
    // Gets neither notes nor a stop token, so a hook that blocks here needs a signal of the test's
    // own to end.
    std::function<void()> runtimeInstallWork;

    // Blocks until `token` is stopped, then ends as a cancelled dependency does.
    [[noreturn]] static void waitForCancellation(std::stop_token token)
    {
        waitForStop(std::move(token));
        throw CancellationError();
    }

    HardwareAndPlan scanAndPlan() override
    {
        record("scanAndPlan");
        return blockingScan;
    }
    VerifiedScanResult scanAndPlanInBackground(const QString& voiceID, std::stop_token token) override
    {
        // Recorded before the hook runs, so the call is in the journal even when the hook throws
        // or is still blocked. The other calls with a hook keep the same order.
        record("scanAndPlanInBackground " + voiceID);
        return verifiedScan(token);
    }
    AdaptiveLocalEngineVerification verifyCurrentEngines(const AdaptiveCurrentEngineSelection&) override
    {
        record("verifyCurrentEngines");
        return currentEngines;
    }
    bool isDecisionAvailableOffline(const AdaptiveModelDecision& decision, const QString&) override
    {
        record("isDecisionAvailableOffline " + rawValue(decision.model.id));
        return availableOffline.contains(decision.model.id);
    }
    void preloadSpeech(const QString& modelName, const NoteSink& notes, std::stop_token token) override
    {
        record("preloadSpeech " + modelName);
        if (speechWork)
            speechWork(notes, token);
    }
    void preloadLanguageModel(const QString& value, const NoteSink& notes, std::stop_token token) override
    {
        record("preloadLanguageModel " + value);
        if (languageModelWork)
            languageModelWork(notes, token);
    }
    void preloadVoice(const QString& voiceID, std::stop_token token) override
    {
        record("preloadVoice " + voiceID);
        // This call receives no notes sink, so the hook is given an empty one; work shared with
        // the other preloads cannot count on its notes arriving here.
        if (voiceWork)
            voiceWork({}, token);
    }
    void preloadQwenVoice(bool large, const NoteSink& notes, std::stop_token token) override
    {
        // Both sizes run the same hook, which is not told the size: only the journal tells them
        // apart, as "adaptive.preloadQwenVoice large" or "adaptive.preloadQwenVoice small".
        record(large ? "preloadQwenVoice large" : "preloadQwenVoice small");
        if (qwenVoiceWork)
            qwenVoiceWork(notes, token);
    }
    bool verifyQwenVoiceRuntime() override
    {
        record("verifyQwenVoiceRuntime");
        return runtimeVerified;
    }
    std::optional<QString> installQwenVoiceRuntime(const NoteSink&) override
    {
        record("installQwenVoiceRuntime");
        if (runtimeInstallWork)
            runtimeInstallWork();
        // Read after the hook, so the hook itself can decide how this install ends by setting the
        // value.
        return runtimeInstallFailure;
    }
    QString speechRuntimeFolder() override
    {
        record("speechRuntimeFolder");
        return runtimeFolder;
    }
    void startQwenSpeechSidecar() override { record("startQwenSpeechSidecar"); }
    void reapplyQwenVoicePreference() override { record("reapplyQwenVoicePreference"); }
    bool adoptPinnedLocalModel(const AdaptiveModelSpec& model, std::stop_token) override
    {
        record("adoptPinnedLocalModel " + rawValue(model.id));
        return adoptionSucceeds;
    }
    void markNemotronVerified(const QString& directory) override { record("markNemotronVerified " + directory); }

    // The calls made on the main thread, which none of them may block.
    QStringList mainThreadCalls() const
    {
        std::lock_guard lock(m_mutex);
        return m_mainThreadCalls;
    }

private:
    // Hides the recorder's own `record`, which is not virtual, so that the overrides above pass
    // through here and the thread is noted too. The journal's lock is released before `m_mutex` is
    // taken, so the two are never held together. The list keeps the bare call:
    // "adaptive.verifyCurrentEngines" in the journal is "verifyCurrentEngines" here.
    void record(const QString& call) const
    {
        CallRecorder::record(call);
        if (isMainThread()) {
            std::lock_guard lock(m_mutex);
            m_mainThreadCalls.append(call);
        }
    }

    // Guards the list below and nothing else; the answers and hooks above are read without a lock.
    // Mutable because `record` and `mainThreadCalls` are const.
    mutable std::mutex m_mutex;
    // `clearCalls()` empties the journal but not this list, which grows for the life of the fake.
    mutable QStringList m_mainThreadCalls;
};

} // namespace qm::test
