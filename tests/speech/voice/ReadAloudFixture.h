// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/audio/NullAudioOutput.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/voice/FakeLocalVoice.h"
#include "speech/voice/QuillmarshSpeechSynthesizer.h"
#include "speech/voice/ReadAloudHooks.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeSystemSpeechSynthesizer.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace qm::test {

// Every "readaloud.used" event as "engine=… fellBack=… code=… characters=…"
// (no code part when the event has none); other events by name only.
class ReadAloudUsageTelemetry final : public SpeechTelemetry {
public:
    void record(const QString& name, const Numbers& numbers, const Tags& tags) override
    {
        if (name != u"readaloud.used") {
            others.append(name);
            return;
        }
        QString line = u"engine=%1 fellBack=%2"_qs.arg(tags.value(u"engine"_qs), tags.value(u"fellBack"_qs));
        if (tags.contains(u"code"_qs))
            line += u" code="_qs + tags.value(u"code"_qs);
        usage.append(line + u" characters="_qs + QString::number(numbers.value(u"characters"_qs)));
    }
    QStringList usage;
    QStringList others;
};

// Failure reports counted; optionally a verified local voice and a pending hardware scan.
class RecordingHooks final : public ReadAloudHooks {
public:
    std::optional<SynthesisReference> synthesisReference(bool cloningAllowed) override
    {
        return cloningAllowed || referenceWithoutConsent ? reference : std::nullopt;
    }
    bool localVoiceInstalledAtLastScan() override { return localVoiceInstalled; }
    void reportOperationFailure(const QString& code) override { failures.append(code); }

    std::optional<SynthesisReference> reference;
    bool referenceWithoutConsent = false;
    bool localVoiceInstalled = false;
    QStringList failures;
};

// A router over a silent system voice, a silent local voice and a null audio
// output, with its settings, clock, telemetry and hooks in the test's hands.
class ReadAloudFixture : public ::testing::Test {
protected:
    // With `localVoice` given, `local` stays null.
    void makeRouter(std::shared_ptr<const MLXAudioClient> serverClient = nullptr,
                    std::unique_ptr<ReadAloudLocalVoice> localVoice = nullptr)
    {
        auto systemVoice = std::make_unique<FakeSystemSpeechSynthesizer>();
        if (!localVoice) {
            auto fake = std::make_unique<FakeLocalVoice>();
            local = fake.get();
            localVoice = std::move(fake);
        }
        auto audioOutput = std::make_unique<NullAudioOutput>();
        system = systemVoice.get();
        output = audioOutput.get();
        router = std::make_unique<QuillmarshSpeechSynthesizer>(QuillmarshSpeechSynthesizer::Dependencies{
            std::move(systemVoice), std::move(localVoice), std::move(audioOutput),
            [serverClient] { return serverClient; }, &defaults, &telemetry, &hooks, &clock});
    }

    // Lets the pause between a cancelled utterance and the waiting text pass,
    // until the waiting text is spoken.
    void passPendingTextDelay()
    {
        ASSERT_TRUE(clock.waitForSleepers(1));
        const qsizetype before = system->utterances.size();
        clock.advance(std::chrono::milliseconds(50));
        ASSERT_TRUE(QM_PUMP_UNTIL(system->utterances.size() > before));
    }

    InMemoryUserDefaults defaults;
    ReadAloudUsageTelemetry telemetry;
    RecordingHooks hooks;
    ManualClock clock;
    std::unique_ptr<QuillmarshSpeechSynthesizer> router;
    FakeSystemSpeechSynthesizer* system = nullptr;
    FakeLocalVoice* local = nullptr;
    NullAudioOutput* output = nullptr;
};

} // namespace qm::test
