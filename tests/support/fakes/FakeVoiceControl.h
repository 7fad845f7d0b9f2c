// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/MainThread.h"
#include "core/roles/VoiceControl.h"
#include "support/fakes/CallRecorder.h"

#include <optional>

namespace qm::test {

// Preset names map through `canonicalName`; readiness answers `modelIsReady` at once.
class FakeVoiceControl final : public VoiceControl, public CallRecorder {
public:
    // The journal goes straight to the recorder, where calls are noted under "voice".
    explicit FakeVoiceControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("voice", journal) {}
    // Must stay callable: an empty std::function would throw when `canonicalSpeakerName` runs it.
    // The default hands the name back unchanged.
    std::function<QString(const QString&)> canonicalName = [](const QString& name) { return name; };
    QStringList askedNames;
    bool hasReference = false;
    // Empty until `hasUsableVoiceReference` is called, so "not asked" differs from "asked without
    // consent".
    std::optional<bool> consentPassed;
    bool modelIsReady = false;
    std::optional<bool> askedCloned;
    int readinessChecks = 0;
    bool reappliedOnMainThread = false;

    QString canonicalSpeakerName(const QString& name) override
    {
        askedNames << name;
        return canonicalName(name);
    }
    bool hasUsableVoiceReference(bool cloningConsent) override
    {
        consentPassed = cloningConsent;
        return hasReference;
    }
    void modelReady(bool clonedVoice, std::function<void(bool ready)> done) override
    {
        askedCloned = clonedVoice;
        ++readinessChecks;
        // Runs before `modelReady` returns, with the fields above already updated, so the callback
        // can read them.
        done(modelIsReady);
    }
    void reapplyPreference() override
    {
        // Holds the thread check of the latest call; an earlier result is overwritten.
        reappliedOnMainThread = isMainThread();
        record("reapplyPreference");
    }
};

} // namespace qm::test
