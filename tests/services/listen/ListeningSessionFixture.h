// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/desktop/GlobalChordHotkey.h"
#include "services/listen/FakeListenMicrophone.h"
#include "services/listen/FakeListenSystemAudio.h"
#include "services/listen/ListeningSessionController.h"
#include "support/fakes/FakeProductHealthControl.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace qm::test {

// A session over fake recorders, a fake clock and a transcriber whose answers
// the test releases by hand.
struct ListeningSessionTest : ::testing::Test {
    // One request handed to the chunk transcriber. Keeping `done` lets a test that sets
    // `answerAtOnce` to false call it later, in whatever order it likes.
    struct Recognition {
        std::vector<float> samples;
        LanguageChoice language;
        std::function<void(QString, std::optional<QString>)> done;
    };

    InMemoryUserDefaults defaults;
    FakeProductHealthControl health;
    std::shared_ptr<FakeTranscriptionControl> service = std::make_shared<FakeTranscriptionControl>();
    // Time stands still unless a test assigns a new value; the controller's clock reads this
    // member at each call.
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    std::vector<FakeListenSystemAudio*> systems; // each gone once the session stopped it
    int systemStops = 0;
    std::vector<FakeListenMicrophone*> mics;
    // Read when a recorder is made, not in make(), so a test can change it between two starts of
    // the same session.
    std::optional<QString> nextSystemFailure;
    SystemAudioError::Code nextSystemFailureCode = SystemAudioError::streamFailed;
    std::optional<QString> nextMicFailure;
    std::vector<Recognition> recognitions;
    bool answerAtOnce = true;
    QString answerText = QStringLiteral("words heard");
    std::optional<QString> answerLanguage = QStringLiteral("en");
    // When true, make() leaves `chunkTranscriber` unset, so the controller has only `service` to
    // turn samples into text.
    bool useService = false;
    bool otherWorkAhead = false;
    int waitChecks = 0;
    // Copied into the controller by make(), so a test has to change it before that call.
    SpeechEngineReadiness readiness = [] {
        SpeechEngineReadiness ready;
        ready.whisperReady = [] { return true; };
        return ready;
    }();
    // Declared last and therefore destroyed first, while the defaults, counters and lists that its
    // callbacks reach through `this` still exist.
    std::unique_ptr<ListeningSessionController> session;

    // Builds a controller from the members as they stand and attaches it, without starting it. A
    // second call replaces the session, and the new controller is constructed before the old one
    // is destroyed.
    ListeningSessionController& make()
    {
        ListeningSessionController::Dependencies deps;
        deps.makeSystemAudio = [this] {
            auto fake = std::make_unique<FakeListenSystemAudio>();
            fake->startFailure = nextSystemFailure;
            fake->startFailureCode = nextSystemFailureCode;
            fake->stopped = [this] { ++systemStops; };
            // The raw pointer is noted before ownership leaves with the return.
            systems.push_back(fake.get());
            return fake;
        };
        deps.makeMicrophone = [this] {
            auto fake = std::make_unique<FakeListenMicrophone>();
            fake->startFailure = nextMicFailure;
            mics.push_back(fake.get());
            return fake;
        };
        deps.defaults = &defaults;
        deps.transcription = service;
        deps.readiness = readiness;
        deps.productHealth = [this] { return &health; };
        deps.clock = [this] { return now; };
        deps.hotkey = std::make_unique<GlobalChordHotkey>();
        deps.liveSpeechWaitsForOtherWork = [this] {
            ++waitChecks;
            return otherWorkAhead;
        };
        if (!useService)
            deps.chunkTranscriber = [this](std::vector<float> samples, LanguageChoice language,
                                           std::function<void(QString, std::optional<QString>)> done) {
                // Recorded before the answer, so the request is already in the list when `done`
                // runs.
                recognitions.push_back({samples, language, done});
                if (answerAtOnce)
                    done(answerText, answerLanguage);
            };
        session = std::make_unique<ListeningSessionController>(std::move(deps));
        session->attach();
        return *session;
    }

    // Writes both switches, so neither is left to its default or to an earlier call's value.
    void sources(bool system, bool mic)
    {
        SettingsKeys::listenCaptureSystem.write(defaults, system);
        SettingsKeys::listenCaptureMic.write(defaults, mic);
    }

    // The sources are written before the start that reads them. Listening is checked straight
    // after start() without pumping events, so this suits only starts that succeed at once; a
    // failed check is reported but the controller is still returned.
    ListeningSessionController& started(bool system = true, bool mic = false)
    {
        sources(system, mic);
        ListeningSessionController& controller = make();
        controller.start();
        EXPECT_TRUE(controller.isListening());
        return controller;
    }

    QStringList eventNames() const
    {
        QStringList names;
        for (const auto& event : health.events)
            names.append(std::get<0>(event));
        return names;
    }
};

} // namespace qm::test
