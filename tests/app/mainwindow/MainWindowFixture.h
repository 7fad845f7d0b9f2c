// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/BuiltinModel.h"

#include "ChannelBatchConfirmation.h"
#include "LinkFieldFlow.h"
#include "MainWindowModel.h"
#include "SectionPaneState.h"
#include "SectionRegistry.h"
#include "StagedJobSheet.h"
#include "WindowNavigation.h"
#include "WindowStartupTask.h"
#include "MediaFileChooser.h"
#include "support/translation/OfflineTranslationJobs.h"
#include "base/Clock.h"
#include "base/WorkPool.h"
#include "core/ApplicationPackage.h"
#include "core/MenuBarNotifications.h"
#include "library/HistoryStore.h"
#include "library/UsageTelemetry.h"
#include "models/ModelDownloadCenter.h"
#include "platform/UserDefaults.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "services/media/VideoDownloadController.h"
#include "services/output/TranscriptWriter.h"
#include "services/transcription/TranscriptionService.h"
#include "support/TemporaryHome.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"
#include "support/fakes/FakeDictationControl.h"
#include "support/fakes/FakeListeningControl.h"
#include "support/fakes/FakeLiveCaptionsControl.h"
#include "support/fakes/FakeProductHealthControl.h"
#include "support/fakes/FakeSpeakerPreparation.h"
#include "support/fakes/FakeTranslationJobControl.h"
#include "support/fakes/FakeWindowRoles.h"
#include "ui/Appearance.h"
#include "support/services/TranscriptionDependencies.h"
#include "services/FakeChannelBatchController.h"
#include "services/FakeSystemAudioSource.h"

#include <QCoreApplication>
#include <QTest>
#include <QFile>

#include <functional>
#include <memory>
#include <utility>

namespace qm::test {

// An open panel that only counts its openings; the test emits `chosen`.
class FakeMediaFileChooser final : public MediaFileChooser {
public:
    void open() override { ++openings; }
    int openings = 0;
};

// Everything a main window model needs, real where the controller is cheap
// (the transcription service without engines, a library in the test's home,
// the download controllers) and fake where a role stands in.
struct MainWindowFixture {
    MainWindowFixture()
    {
        HistoryStore::Dependencies historyDependencies;
        historyDependencies.directory = TemporaryHome::current().path() + QStringLiteral("/library");
        history = std::make_unique<HistoryStore>(historyDependencies);
        TranscriptWriter::Dependencies writerDependencies;
        writerDependencies.root = history->mirrorDirectory();
        transcriptWriter = std::make_shared<TranscriptWriter>(writerDependencies);
    }

    MainWindowEnvironment environment()
    {
        MainWindowEnvironment env;
        useTranscription(env, transcription);
        env.history = history.get();
        env.videoDownload = &videoDownload;
        env.systemAudio = &systemAudio;
        env.modelDownloads = &modelDownloads;
        env.channelBatch = &channelBatch;
        env.adaptiveSetup = setup;
        env.fileChooser = &chooser;
        env.appearance = &appearance;
        env.defaults = &UserDefaults::standard();
        env.clock = &clock;
        env.package = &package;
        env.dictation = dictation;
        env.listening = listening;
        env.liveCaptions = liveCaptions;
        env.translationJobs = translationJobs;
        env.channelSubscriptions = subscriptions;
        env.assistant = assistant;
        env.libraryEditing = libraryEditing;
        env.modelInventory = inventory;
        env.productHealth = productHealth;
        env.transcriptWriter = transcriptWriter;
        env.speakers = speakers;
        env.work = &work;
        env.notifications = &notifications;
        env.failures = &failures;
        env.translationJobController = &translation.controller;
        return env;
    }

    // The setup as a computer where the language model's engine cannot run
    // publishes it (Linux today).
    void withoutLanguageModel()
    {
        AdaptiveSetupControl::State state = setup->published;
        state.languageModelUnavailableReason = u"This local AI model is not available on this platform."_qs;
        setup->publish(state);
    }

    static std::shared_ptr<FakeAdaptiveSetupControl> verifiedSetup()
    {
        auto setup = std::make_shared<FakeAdaptiveSetupControl>();
        setup->published.hasVerifiedInventory = true;
        // Every built-in language model on disk, whichever a test chooses.
        for (const BuiltinModel model : BuiltinModels::allCases())
            setup->published.installedLanguageModels.append(BuiltinModels::id(model));
        return setup;
    }

    // Points the window at `service`: its status, its jobs, its model
    // preparation and its file and link entries.
    static void useTranscription(MainWindowEnvironment& env, TranscriptionService& service)
    {
        env.transcription = &service.status();
        env.transcriptionJobs = &service.jobs();
        // The fixture owns the service; the window only borrows it.
        env.transcriber = std::shared_ptr<TranscriptionControl>(&service, [](TranscriptionControl*) {});
    }

    // Replaces the library with one whose folder cannot be written (it lies
    // below a plain file), so every save fails and sets its save error. Call
    // before building the window model.
    void useUnwritableLibrary()
    {
        const QString blocker = TemporaryHome::current().path() + QStringLiteral("/unwritable");
        QFile file(blocker);
        static_cast<void>(file.open(QIODevice::WriteOnly));
        HistoryStore::Dependencies historyDependencies;
        historyDependencies.directory = blocker + QStringLiteral("/library");
        history = std::make_unique<HistoryStore>(historyDependencies);
    }

    // The service has no engine that reads media: a file job ends in a
    // failure at once, before anything reaches the library.
    static TranscriptionService::Dependencies transcriptionWithoutEngines()
    {
        TranscriptionService::Dependencies dependencies = test::transcriptionDependencies();
        auto engines = std::make_shared<FakeFileTranscriptionEngines>();
        engines->preparationFailure = std::make_exception_ptr(std::runtime_error("no media engine in this test"));
        dependencies.fileEngines = engines;
        return dependencies;
    }

    TranscriptionService transcription{transcriptionWithoutEngines()};
    // The window's own notifier and failure box: what it posts and takes is
    // seen here, apart from the application's.
    MenuBarNotifications notifications;
    UsageTelemetry::FailureBox failures;
    std::unique_ptr<HistoryStore> history;
    std::shared_ptr<TranscriptWriter> transcriptWriter;
    std::shared_ptr<FakeSpeakerPreparation> speakers = std::make_shared<FakeSpeakerPreparation>();
    const ApplicationPackage package;
    VideoDownloadController videoDownload;
    std::shared_ptr<FakeSystemAudioSource> audioSource = std::make_shared<FakeSystemAudioSource>();
    SystemAudioCaptureController systemAudio{audioSource};
    ModelDownloadCenter modelDownloads;
    FakeChannelBatchController channelBatch;
    // The inventory is verified unless the test says otherwise.
    std::shared_ptr<FakeAdaptiveSetupControl> setup = verifiedSetup();
    FakeMediaFileChooser chooser;
    Appearance appearance{UserDefaults::standard()};
    ManualClock clock;
    std::shared_ptr<FakeDictationControl> dictation = std::make_shared<FakeDictationControl>();
    std::shared_ptr<FakeListeningControl> listening = std::make_shared<FakeListeningControl>();
    std::shared_ptr<FakeLiveCaptionsControl> liveCaptions = std::make_shared<FakeLiveCaptionsControl>();
    std::shared_ptr<FakeTranslationJobControl> translationJobs = std::make_shared<FakeTranslationJobControl>();
    // The controller behind the translate section and the translation pane.
    OfflineTranslationJobs translation;
    std::shared_ptr<FakeChannelSubscriptionsControl> subscriptions = std::make_shared<FakeChannelSubscriptionsControl>();
    std::shared_ptr<FakeAssistantChatControl> assistant = std::make_shared<FakeAssistantChatControl>();
    std::shared_ptr<FakeLibraryEditingControl> libraryEditing = std::make_shared<FakeLibraryEditingControl>();
    std::shared_ptr<FakeAssistantModelInventory> inventory = std::make_shared<FakeAssistantModelInventory>();
    std::shared_ptr<FakeProductHealthControl> productHealth = std::make_shared<FakeProductHealthControl>();
    // The window's and the settings' pool, as the application's objects own
    // it; declared last, it drains before what its jobs use goes.
    WorkPool work{4};
};

} // namespace qm::test
