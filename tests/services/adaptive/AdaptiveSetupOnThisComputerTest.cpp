// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/AppSettings.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalModelCatalog.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/adaptive/LiveAdaptiveSetupDependencies.h"
#include "services/adaptive/LiveAdaptiveSetupReadings.h"
#include "services/adaptive/SpeechLanguageFollower.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAdaptiveSetupReporting.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "services/adaptive/SpeechEngineFacts.h"
#include "speech/diarization/SpeakerServiceOverFakes.h"
#include "support/OnWorker.h"
#include "support/RoomForWhisper.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Starts work that calls `finished` when it ends, and runs the main thread's
// events until it has.
::testing::AssertionResult runUntilFinished(const std::function<void(std::function<void()> finished)>& start)
{
    bool done = false;
    start([&] { done = true; });
    return QM_PUMP_UNTIL(done);
}

// A fresh home on this computer: the system recogniser's English model is
// installed by the system packages, nothing else; the build's manifest
// releases the Whisper packs.
// The setup as the services wiring makes it, over this computer's engines in a fresh home.
class AdaptiveSetupOnThisComputer : public ::testing::Test {
protected:
    static std::shared_ptr<LiveAdaptiveSetupDependencies> liveDependencies(AppSettings& settings)
    {
        // As the services wiring does: the streaming engine belongs to the main thread.
        NemotronStreamEngine::shared();
        LiveAdaptiveSetupReadings::Options readingOptions;
        readingOptions.catalog = &RegionalModelCatalog::shared();
        readingOptions.streaming = &NemotronStreamEngine::shared();
        LiveAdaptiveSetupDependencies::Parts parts{std::make_shared<LiveAdaptiveSetupReadings>(readingOptions),
                                                   &RegionalModelCatalog::shared(), nullptr, &settings};
        parts.streaming = &NemotronStreamEngine::shared();
        return std::make_shared<LiveAdaptiveSetupDependencies>(parts);
    }

    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    std::shared_ptr<test::FakeAdaptiveSetupReporting> reporting = std::make_shared<test::FakeAdaptiveSetupReporting>();
    AdaptiveSetupController controller{settings, liveDependencies(settings), reporting, AdaptiveSetupController::Options{}};
};

// The package this computer gets names a Whisper model with its download
// size (or, on a processor whisper.cpp cannot run on, the system engine), and
// nothing is downloaded before the user approves it. Declining the Whisper
// model, and the language model and neural voice the package may propose beside it, installs
// without any request and keeps speech with the system engine.
TEST_F(AdaptiveSetupOnThisComputer, ProposesWhisperAndDecliningItInstallsWithoutAnyRequest)
{
    ASSERT_TRUE(runUntilFinished([&](auto finished) { controller.rescan([finished](bool) { finished(); }); }));
    ASSERT_EQ(controller.phase(), AdaptiveSetupController::Phase::ready) << controller.failureMessage().toStdString();
    ASSERT_TRUE(controller.plan());
    const AdaptiveModelSpec& speech = controller.plan()->whisperModel.model;
    ASSERT_TRUE(controller.hardware());
    if (WhisperCppBackend().isAvailable() && test::hasRoomForAWhisperModel(*controller.hardware())) {
        EXPECT_EQ(speech.runtime, AdaptiveModelRuntime::coreMLWhisper) << speech.displayName.toStdString();
        EXPECT_TRUE(speech.downloadBytes == 190'085'487 || speech.downloadBytes == 574'041'195);
        const auto& voice = controller.plan()->textToSpeechModel;
        const AdaptiveModelDecision& language = controller.plan()->languageModel;
        EXPECT_EQ(controller.pendingDownloadTotal(), speech.downloadBytes + (voice ? voice->model.downloadBytes : 0)
                                                         + (language.isAdmitted() ? language.model.downloadBytes : 0));
        ASSERT_TRUE(controller.canDeclineSpeech());
        controller.setRoleDeclined(AdaptiveModelRole::speechRecognition, true);
    } else {
        EXPECT_EQ(speech.id, AdaptiveModelID::systemSpeech);
    }
    controller.setRoleDeclined(AdaptiveModelRole::textToSpeech, true);
    controller.setRoleDeclined(AdaptiveModelRole::languageModel, true);
    EXPECT_EQ(controller.selectedDownloadTotal(), 0);
    EXPECT_TRUE(ModelDownloadCenter::shared().items().isEmpty());

    QElapsedTimer elapsed;
    elapsed.start();
    ASSERT_TRUE(runUntilFinished([&](auto finished) {
        QObject::connect(&controller, &AdaptiveSetupController::installFinished, &controller, finished);
        controller.grantInstallConsent(false);
        controller.install();
    }));
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_EQ(controller.phase(), AdaptiveSetupController::Phase::installed) << controller.failureMessage().toStdString();
    EXPECT_EQ(controller.progressNote(), u"Local engines are installed and ready."_qs);
    EXPECT_EQ(settings.transcriptionEngineRaw(), u"appleSpeech"_qs);
    EXPECT_EQ(settings.ttsEngineRaw(), u"system"_qs);
    EXPECT_FALSE(settings.assistantEnabled());
    EXPECT_TRUE(settings.adaptiveLLMManualOverride());
    EXPECT_TRUE(controller.isReadyToUse());
    EXPECT_TRUE(ModelDownloadCenter::shared().items().isEmpty());
}

// What the setup publishes of the speech engines is what they do here: the
// system recogniser's English (its model comes with the system packages),
// "Auto" refused since nothing detects a language, the Whisper download that
// adds the others and speaker detection waiting for its models.
TEST_F(AdaptiveSetupOnThisComputer, PublishesTheLanguagesThisComputersEnginesRecognise)
{
    new SpeechLanguageFollower(controller, RegionalModelCatalog::shared()); // owned by the controller, as in the wiring
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.state().speechLanguages.isKnown));
    const SpeechLanguageSupport support = controller.state().speechLanguages;
    EXPECT_EQ(support.installed, std::vector<LanguageChoice>{LanguageChoice::en});
    // "Auto" would take every recording for English: it detects nothing.
    EXPECT_EQ(support.automaticLanguage, std::optional(LanguageChoice::en));
    EXPECT_FALSE(support.detectsLanguage);
    EXPECT_TRUE(languageRefusal(support, LanguageChoice::auto_).has_value());
    // Where whisper.cpp runs, a Whisper download would add the other languages.
    const AdaptiveModelSpec& small = AdaptiveModelSpec::spec(AdaptiveModelID::whisperSmall216MB);
    if (WhisperCppBackend().isAvailable()) {
        EXPECT_EQ(support.downloadModelName, small.displayName);
        EXPECT_EQ(support.downloadModel, small.preferenceValue);
    } else {
        EXPECT_TRUE(support.downloadModelName.isEmpty());
    }
    // The shipped manifest releases the speaker models, which this fresh
    // home has not installed.
    EXPECT_TRUE(support.speakerDetectionRuns);
    EXPECT_FALSE(support.speakerModelsInstalled);
    EXPECT_TRUE(languageRefusal(support, LanguageChoice::ru).has_value());
}

// Installing the speaker models from the settings makes every job sheet say
// so: the facts are read again once the preparation that installed them ends
// ready, and not before.
TEST_F(AdaptiveSetupOnThisComputer, SpeakerModelsInstalledBySomePreparationAreReadAgain)
{
    std::atomic_bool installed = false;
    auto* follower = new SpeechLanguageFollower(controller, RegionalModelCatalog::shared(), [&installed](SpeechEngineFacts& facts) {
        facts.speakerDetectionRuns = true;
        facts.speakerModelsInstalled = installed.load();
    });
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.state().speechLanguages.isKnown));
    EXPECT_EQ(speakerDetectionNotice(controller.state().speechLanguages),
              std::optional(u"Speaker models are not installed. Install them in Settings."_qs));

    test::SpeakerServiceOverFakes fakes;
    DiarizationService& speakers = fakes.service;
    auto& packs = fakes.packs;
    packs->installWork = [&](SpeakerModelPacks::Pack pack, std::stop_token) {
        const QString folder = u"/speaker-models"_qs;
        std::lock_guard guard(packs->lock);
        packs->folders[pack] = folder;
        installed = true;
        return folder;
    };
    follower->followSpeakerModels(speakers);
    SettingsKeys::diarMethod.write(UserDefaults::standard(), QString::fromLatin1(SettingsKeys::diarMethodPipeline));

    ASSERT_TRUE(test::onWorker([&] { return speakers.prepareFromSettings(); }));
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.state().speechLanguages.speakerModelsInstalled));
    EXPECT_EQ(speakerDetectionNotice(controller.state().speechLanguages), std::nullopt);
    EXPECT_EQ(packs->installs.load(), 1);
    SettingsKeys::diarMethod.write(UserDefaults::standard(), QString::fromLatin1(SettingsKeys::diarMethodOffline));
    test::drainMainThread();
}

} // namespace
} // namespace qm
