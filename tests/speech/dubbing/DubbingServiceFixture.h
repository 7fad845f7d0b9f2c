// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalResourceCoordinator.h"
#include "speech/dubbing/DubbingService.h"
#include "speech/dubbing/DubbingSidecar.h"
#include "support/ChildScripts.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeDubbingRoles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::test {

// A dubbing service over fake roles, a coordinator of its own, a temporary
// engine folder and a helper the test writes as a script.
class DubbingServiceFixture : public ::testing::Test {
protected:
    DubbingServiceFixture()
    {
        // A fixed memory size of 32 << 30 bytes, which is 32 GiB, keeps the coordinator's view
        // independent of the computer that runs the tests.
        LocalResourceEnvironment machine;
        machine.physicalMemoryBytes = 32ull << 30;
        coordinator = LocalResourceCoordinator::create(LocalComputeCoordinator::create(), machine);
        // Three segments become two cues: the first two share a speaker and lie 0.2 seconds apart,
        // so they join as "hola amigo", while the third starts at 4 under another speaker. The
        // labels below run parallel to the segments.
        transcription->result.segments = {{0, 1.5f, QStringLiteral("hola")}, {1.7f, 3, QStringLiteral("amigo")},
                                          {4, 5, QStringLiteral("adiós")}};
        transcription->result.speakerLabels = {QStringLiteral("Speaker 0"), QStringLiteral("Speaker 0"),
                                               QStringLiteral("Speaker 1")};
        // The space in the name matters: the project folder that the tests expect is My_Talk.
        media = QString(engine.path() + QStringLiteral("/My Talk.mp4"));
        QFile file(media);
        file.open(QIODevice::WriteOnly);
        file.write("media");
    }

    // The service over the helper at `helper`.
    DubbingService& service(const QString& helper)
    {
        // The lambdas read the fixture's members when they are called, so a fake has to be in
        // place by the time a stage asks for it.
        DubbingService::Dependencies deps;
        deps.transcription = [this] { return transcription; };
        deps.media = [this] { return mediaPreparation; };
        deps.translation = [this] { return translation; };
        deps.coordinator = coordinator;
        deps.defaults = &UserDefaults::standard();
        deps.helper = helper;
        deps.engineDirectory = [this] { return engine.path(); };
        deps.neuralVoice = [this] { return neuralVoice; };
        // This replaces any earlier service, so references from a previous call are no longer
        // valid.
        m_service = std::make_unique<DubbingService>(std::move(deps));
        return *m_service;
    }

    // Writes a helper script that records its arguments in "argv" beside it.
    QString helper(const QByteArray& body)
    {
        // The shell's printf repeats its format for each argument, giving one per line with the
        // script's own path first. The record is written before the body runs, so it survives a
        // failing body, and each run overwrites the one before.
        return scripts.write(QStringLiteral("quillmarsh-dub"),
                             "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$(dirname \"$0\")/argv\"\n" + body);
    }
    // Splitting drops empty lines, so an empty argument would not be counted.
    QStringList recordedArguments() const
    {
        QFile file(scripts.path(QStringLiteral("argv")));
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Needs a service made by service() first. Tests that must act in the middle of a stage
    // connect to the signal themselves.
    void runToEnd(const std::function<void()>& start)
    {
        bool finished = false;
        // Connected before the start, because an operation that is refused at once may already
        // finish inside start().
        const auto connection
            = QObject::connect(m_service.get(), &DubbingService::operationFinished, [&finished] { finished = true; });
        start();
        // EXPECT lets the function go on after a timeout. The disconnect must still run, since the
        // lambda refers to a local variable.
        EXPECT_TRUE(pumpUntil([&] { return finished; }));
        QObject::disconnect(connection);
        // The signal alone is not the end: the worker has to stop, and what it posted to the main
        // thread has to run, before a test may check the state.
        m_service->waitForWorker();
        drainMainThread();
    }

    // A worker that is listed but not resident does not count as held.
    bool workerHeld() const
    {
        for (const LocalWorkerSnapshot& worker : coordinator->currentSnapshot().workers) {
            if (worker.id == LocalWorkerID(DubbingSidecar::workerID) && worker.isResident)
                return true;
        }
        return false;
    }

    // These values differ from what a prepare sets for its transcription, so a missing restore
    // shows up.
    void setUserSettings()
    {
        UserDefaults& defaults = UserDefaults::standard();
        SettingsKeys::transcriptionEngineRaw.write(defaults, QStringLiteral("gigaamV3"));
        SettingsKeys::enableDiarization.write(defaults, false);
        SettingsKeys::diarSpeakerCount.write(defaults, 0);
    }
    void expectUserSettings() const
    {
        const UserDefaults& defaults = UserDefaults::standard();
        EXPECT_EQ(SettingsKeys::transcriptionEngineRaw.read(defaults), QStringLiteral("gigaamV3"));
        EXPECT_FALSE(SettingsKeys::enableDiarization.read(defaults));
        EXPECT_EQ(SettingsKeys::diarSpeakerCount.read(defaults), 0);
        // A snapshot left behind would be taken for the user's settings by the next run.
        EXPECT_FALSE(defaults.dictionary(QString::fromLatin1(SettingsKeys::dubbingSettingsSnapshot)).has_value());
    }

public:
    // The members are public because the case tables in the tests reach them through a fixture
    // reference, which protected access does not allow.
    QTemporaryDir engine;
    ChildScripts scripts;
    QString media;
    std::shared_ptr<LocalResourceCoordinator> coordinator;
    // Shared with the service, so a test can set the answers and later read the recorded calls on
    // the same object.
    std::shared_ptr<FakeDubbingTranscription> transcription = std::make_shared<FakeDubbingTranscription>();
    std::shared_ptr<FakeDubbingMediaPreparation> mediaPreparation = std::make_shared<FakeDubbingMediaPreparation>();
    std::shared_ptr<FakeSubtitleBatchTranslation> translation = std::make_shared<FakeSubtitleBatchTranslation>();
    // The neural voice the render finds; none: the system voice speaks.
    std::optional<DubbingVoicePack> neuralVoice;

private:
    // Declared last and so destroyed first, while the fakes, the scripts and the engine folder it
    // uses still exist.
    std::unique_ptr<DubbingService> m_service;
};

} // namespace qm::test
