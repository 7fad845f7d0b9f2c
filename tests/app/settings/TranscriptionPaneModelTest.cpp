// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsViewModule.h"
#include "SpeakerDetection.h"
#include "TelemetryQueueSheetModel.h"
#include "TranscriptionPaneModel.h"
#include "base/WorkPool.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/InMemoryKeychain.h"
#include "platform/UserDefaults.h"
#include "services/transcription/TranscriptionStatus.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/Gate.h"
#include "support/InstalledSpeech.h"
#include "support/fakes/FakeTechnicalRecordControl.h"

#include <QSignalSpy>

#include <QQuickItem>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <tuple>

namespace qm {
namespace {

using namespace test;

// Speaker detection whose state the test sets; counts what the pane asks.
class FakeSpeakers final : public SpeakerDetection {
public:
    State state() const override { return current; }
    void observe(QObject* context, std::function<void()> changed) override
    {
        QObject::connect(&notifier, &QObject::objectNameChanged, context, std::move(changed));
    }
    void cancelPrepare() override { ++cancels; }
    void prepareFromSettings() override { ++prepares; }
    void set(State state)
    {
        current = std::move(state);
        notifier.setObjectName(notifier.objectName() + u'.');
    }
    State current;
    QObject notifier;
    std::atomic<int> cancels = 0;
    std::atomic<int> prepares = 0;
};

// The helper's provisioning as the test wants it to end.
struct FakeHelper {
    LinkHelperSettingsModel::Helper helper()
    {
        return {[this] { return cached; }, [this] { return installed; }, [this] { return failure; }};
    }
    QString cached;
    QString installed;
    std::optional<CausedFailure> failure; // none: it installs
};

struct PaneFixture {
    PaneFixture() : status(TranscriptionState{}) {}
    TranscriptionPaneModel::Context context()
    {
        TranscriptionPaneModel::Context c;
        c.settings = &settings;
        c.work = &work;
        c.transcription = &status;
        c.loadModel = [this](const QString& name) {
            std::lock_guard lock(mutex);
            loaded << name;
        };
        c.installFastEngine = [this] { ++fastInstalls; };
        c.mirrorsAvailable = [this] { return mirrors; };
        c.helper = helper.helper();
        c.record.count = [this] { return recordCount; };
        c.record.reportProblem = [this] { ++reports; };
        c.speakers = speakers;
        return c;
    }
    QStringList loadedModels()
    {
        std::lock_guard lock(mutex);
        return loaded;
    }
    void publish(QStringList models, QString current, bool loading, QString note = {})
    {
        status.change([&](TranscriptionState& s) {
            s.availableModels = models;
            s.currentModel = current;
            s.isLoadingModel = loading;
            s.engineNote = note;
        });
        pumpUntil([&] { return this->status.availableModels() == models && this->status.isLoadingModel() == loading; });
    }
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    TranscriptionStatus status;
    std::shared_ptr<FakeSpeakers> speakers = std::make_shared<FakeSpeakers>();
    FakeHelper helper;
    bool mirrors = false;
    int recordCount = 0;
    int reports = 0;
    std::atomic<int> fastInstalls = 0;
    std::mutex mutex;
    QStringList loaded;
    // The pane reads the mirrors, the helper's version and loads models on
    // this pool through this fixture: declared last, it drains before the rest goes.
    WorkPool work{4};
};

const QStringList whisperModels{u"openai_whisper-large-v3-v20240930_turbo_632MB"_qs, u"openai_whisper-small_216MB"_qs};

// Developer mode shows the fast engine; the engine and quality sections need
// model names as well.
// The pane's claim about "Auto-detect" against what is installed: the
// general advice only where an installed engine identifies the language (or
// nothing is known yet), else the sentence the job sheet says for "Auto".
TEST(TranscriptionPaneModelClaims, TheAutoDetectSentenceIsTrueOfWhatIsInstalled)
{
    const QString advice = u"Auto-detect works well for clear speech. Pin a language for maximum accuracy."_qs;
    const struct {
        const char* name;
        std::optional<SpeechLanguageSupport> support; // none: no setup given
        QString intro;
    } rows[] = {
        {"no setup", std::nullopt, advice},
        {"not known yet", SpeechLanguageSupport{}, advice},
        {"an engine that detects", detectingSpeech(), advice},
        {"the English-only engine", englishOnlySpeech(),
         u"Only “English” can be transcribed on this computer: no speech engine that identifies the language is "
         "available for this build. Choose “English”."_qs},
        {"no engine", noSpeechEngine(), u"No speech engine is installed on this computer, so nothing can be transcribed yet."_qs},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PaneFixture f;
        TranscriptionPaneModel::Context context = f.context();
        context.setup = setupPublishing(row.support);
        // The user's own choice of "Auto" is what the sentence speaks of.
        f.settings.setLanguageRaw(u"auto"_qs);
        TranscriptionPaneModel pane(std::move(context));
        EXPECT_EQ(pane.languageIntro(), row.intro);
    }
    // With nothing chosen and the English-only engine, the pane shows the
    // language a job starts at, as the job sheet does, and says so.
    PaneFixture f;
    TranscriptionPaneModel::Context context = f.context();
    context.setup = setupPublishing(englishOnlySpeech());
    f.settings.userDefaults().remove(SettingsKeys::languageRaw.name());
    TranscriptionPaneModel pane(std::move(context));
    EXPECT_EQ(pane.languageIndex(), 1);
    EXPECT_EQ(pane.languageIntro(),
              u"Starts at “English”: the only speech engine on this computer transcribes that language alone."_qs);
}

TEST(TranscriptionPaneModel, TheDeveloperSectionsFollowDeveloperModeAndModelNames)
{
    const struct {
        bool developer, names, engineSections, fastEngine;
    } cases[] = {{false, false, false, false}, {false, true, false, false}, {true, false, false, true},
                 {true, true, true, true}};
    PaneFixture f;
    TranscriptionPaneModel pane(f.context());
    for (const auto& c : cases) {
        f.settings.setDeveloperMode(c.developer);
        f.settings.setShowModelNames(c.names);
        EXPECT_EQ(pane.showsEngineSections(), c.engineSections) << c.developer << c.names;
        EXPECT_EQ(pane.showsFastEngine(), c.fastEngine) << c.developer << c.names;
    }
}

TEST(TranscriptionPaneModel, TheQualityLabelIsTheFirstSizeWordOfTheName)
{
    const struct {
        const char* name;
        const char* label;
    } cases[] = {
        {"openai_whisper-large-v3-v20240930_turbo_632MB", "Pro · fastest, accurate (recommended)"},
        {"openai_whisper-large-v3", "Pro · maximum accuracy"},
        {"Whisper-MEDIUM", "Standard"},
        {"openai_whisper-small_216MB", "Compact"},
        {"whisper-base.en", "Light"},
        {"whisper-tiny", "Tiny · fastest, lower accuracy"},
        {"distil-whisper", "Speech engine"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WhisperQualityListModel::qualityLabel(QString::fromUtf8(c.name)), QString::fromUtf8(c.label)) << c.name;
}

// The offered engines here are the built-in one, GigaAM and the system speech
// engine; choosing GigaAM hands the hyphenated id to the manual choice, and
// the built-in engine keeps the installed Whisper model.
TEST(TranscriptionPaneModel, ChoosingAnEngineRecordsItAsTheUsersSpeechModel)
{
    PaneFixture f;
    TranscriptionPaneModel pane(f.context());
    EXPECT_EQ(pane.engineNames(), (QStringList{u"Built-in (recommended)"_qs, u"GigaAM-v3 · Russian (best for RU)"_qs,
                                               u"System speech (English) · instant"_qs}));
    pane.setEngineIndex(1);
    EXPECT_EQ(f.settings.transcriptionEngineRaw(), u"gigaamV3"_qs);
    EXPECT_EQ(f.settings.adaptivePreferredASRModelRaw(), u"gigaam-v3"_qs);
    EXPECT_TRUE(f.settings.adaptiveASRManualOverride());
    EXPECT_EQ(pane.engineIndex(), 1);

    f.settings.setWhisperModelRaw(u"openai_whisper-small_216MB"_qs);
    pane.setEngineIndex(0);
    EXPECT_EQ(f.settings.transcriptionEngineRaw(), u"whisper"_qs);
    EXPECT_EQ(f.settings.whisperModelRaw(), u"openai_whisper-small_216MB"_qs);
    EXPECT_EQ(f.settings.adaptivePreferredASRModelRaw(), u"openai_whisper-small_216MB"_qs);
}

// An engine that is not offered shows the built-in one selected but is named
// by its own label to a screen reader; unknown stored values read as the
// fallbacks and nothing is written back.
TEST(TranscriptionPaneModel, StoredValuesThePickersLackShowTheFallbackAndStay)
{
    PaneFixture f;
    f.defaults.setString(u"transcribe.engine"_qs, u"nemotron35"_qs);
    TranscriptionPaneModel pane(f.context());
    EXPECT_EQ(pane.engineIndex(), 0);
    EXPECT_EQ(pane.engineAccessibleValue(), u"Nemotron 3.5 · live multilingual"_qs);

    f.defaults.setString(u"transcribe.engine"_qs, u"x"_qs);
    f.defaults.setString(u"language.choice"_qs, u"zz"_qs);
    f.defaults.setString(u"net.modelDownloadRegion"_qs, u"moon"_qs);
    EXPECT_EQ(pane.engineIndex(), 0);
    EXPECT_EQ(pane.engineAccessibleValue(), u"Built-in (recommended)"_qs);
    EXPECT_EQ(pane.languageIndex(), -1);
    EXPECT_EQ(pane.languageAccessibleValue(), u"Auto-detect"_qs);
    EXPECT_EQ(pane.regionIndex(), -1);
    EXPECT_EQ(pane.regionAccessibleValue(), u"Automatic"_qs);
    EXPECT_EQ(f.settings.transcriptionEngineRaw(), u"x"_qs);
    EXPECT_EQ(f.settings.languageRaw(), u"zz"_qs);
    EXPECT_EQ(f.settings.modelDownloadRegionRaw(), u"moon"_qs);

    // The region is offered once the manifest, read on a worker, has mirrors.
    EXPECT_FALSE(pane.mirrorsAvailable());
    PaneFixture withMirrors;
    withMirrors.mirrors = true;
    TranscriptionPaneModel mirrored(withMirrors.context());
    EXPECT_TRUE(QM_PUMP_UNTIL(mirrored.mirrorsAvailable()));

    pane.setRegionIndex(1);
    EXPECT_EQ(f.settings.modelDownloadRegionRaw(), u"russia"_qs);
    pane.setLanguageIndex(3);
    EXPECT_EQ(f.settings.languageRaw(), u"es"_qs);
}

// The rows follow the service: the current model is marked and cannot be
// used again, and nothing can be used while a model loads. "Use" loads on a
// worker as the user's choice.
TEST(TranscriptionPaneModel, TheQualityRowsFollowTheServiceAndUseLoadsOnAWorker)
{
    PaneFixture f;
    TranscriptionPaneModel pane(f.context());
    WhisperQualityListModel& rows = *pane.qualities();
    f.publish(whisperModels, whisperModels[0], false);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_TRUE(rows.data(rows.index(0), WhisperQualityListModel::CurrentRole).toBool());
    EXPECT_FALSE(rows.data(rows.index(0), WhisperQualityListModel::CanUseRole).toBool());
    EXPECT_TRUE(rows.data(rows.index(1), WhisperQualityListModel::CanUseRole).toBool());
    EXPECT_EQ(rows.data(rows.index(1), WhisperQualityListModel::LabelRole), u"Compact"_qs);

    pane.useModel(whisperModels[1]);
    EXPECT_TRUE(QM_PUMP_UNTIL(f.loadedModels() == QStringList{whisperModels[1]}));

    f.publish(whisperModels, whisperModels[0], true, u"Loading small…"_qs);
    EXPECT_TRUE(pane.isLoadingModel());
    EXPECT_EQ(pane.engineNote(), u"Loading small…"_qs);
    EXPECT_FALSE(rows.data(rows.index(1), WhisperQualityListModel::CanUseRole).toBool());
    pane.useModel(whisperModels[1]);
    pane.installFastEngine();
    EXPECT_TRUE(QM_PUMP_UNTIL(f.fastInstalls == 1));
    EXPECT_EQ(f.loadedModels().size(), 1);
}

// "Use" and the speaker models' "Install" are not tied to the pane: leaving
// it neither waits for the work it started nor cancels it.
TEST(TranscriptionPaneModel, LeavingThePaneNeitherWaitsForNorCancelsTheWorkItStarted)
{
    PaneFixture f;
    test::Gate slowLoad;
    TranscriptionPaneModel::Context context = f.context();
    context.loadModel = [&](const QString& name) {
        slowLoad.pass();
        std::lock_guard lock(f.mutex);
        f.loaded << name;
    };
    auto pane = std::make_unique<TranscriptionPaneModel>(std::move(context));
    pane->useModel(whisperModels[1]);
    pane->speakers()->install();
    ASSERT_TRUE(slowLoad.waitForHeld(1));
    pane.reset();
    EXPECT_EQ(f.speakers->cancels.load(), 0);
    slowLoad.open();
    EXPECT_TRUE(QM_PUMP_UNTIL(f.loadedModels() == QStringList{whisperModels[1]}));
    EXPECT_TRUE(QM_PUMP_UNTIL(f.speakers->prepares == 1));
}

// A verification shows the new version and the ready note; a failed one
// keeps the version it had and says to try again.
TEST(TranscriptionPaneModel, TheHelperCheckReportsSuccessAndFailure)
{
    PaneFixture f;
    f.helper.installed = u"2025.10.22"_qs;
    TranscriptionPaneModel pane(f.context());
    LinkHelperSettingsModel& helper = *pane.helper();
    EXPECT_TRUE(helper.subtitle().startsWith(u"Installed the first time you paste a link."_qs));
    // This build is no signed application, and the pane does not say it is.
    EXPECT_FALSE(helper.subtitle().contains(u"signed"_qs));
    EXPECT_EQ(helper.note(), QString());

    helper.verify();
    EXPECT_TRUE(helper.checking());
    EXPECT_EQ(helper.buttonTitle(), u"Checking…"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(!helper.checking()));
    EXPECT_EQ(helper.subtitle(), u"Verified version 2025.10.22 · Updated only with a new Quillmarsh release."_qs);
    EXPECT_EQ(helper.note(), u"The verified helper is ready."_qs);
    EXPECT_EQ(helper.buttonTitle(), u"Verify helper"_qs);

    f.helper.failure = CausedFailure{u"The download failed: HTTP 503"_qs, std::nullopt};
    f.helper.installed = u"2026.01.01"_qs;
    helper.verify();
    ASSERT_TRUE(QM_PUMP_UNTIL(!helper.checking()));
    EXPECT_EQ(helper.version(), u"2025.10.22"_qs);
    EXPECT_EQ(helper.note(), u"The helper could not be verified. Try again when the connection is available."_qs);

    // A build without the helper's pin: trying again would not help.
    f.helper.failure = CausedFailure{u"URL import is not available in this build."_qs, FailureCause::noHelperPin};
    helper.verify();
    ASSERT_TRUE(QM_PUMP_UNTIL(!helper.checking()));
    EXPECT_EQ(helper.note(), u"Links from video sites cannot be imported in this build: its download helper is not "
                             u"set up. Download the video and add the file instead."_qs);
    // Shown again, the pane keeps the version but not the last result.
    pane.viewShown();
    EXPECT_EQ(helper.note(), QString());
    EXPECT_EQ(helper.version(), u"2025.10.22"_qs);
}

// The failure's cause decides the note, in each interface language, whatever
// the failing part's words were.
TEST(TranscriptionPaneModel, AHelperCheckFailureOfAKnownCauseReadsAsThatCause)
{
    PaneFixture f;
    TranscriptionPaneModel pane(f.context());
    LinkHelperSettingsModel& helper = *pane.helper();
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const FailureCause cause : allFailureCauses()) {
            SCOPED_TRACE(std::string(language) + " · " + failureCauseKey(cause).toStdString());
            f.helper.failure = CausedFailure{u"pip: the step's own words"_qs, cause};
            helper.verify();
            ASSERT_TRUE(QM_PUMP_UNTIL(!helper.checking()));
            EXPECT_EQ(helper.note(), failureCauseText(cause));
        }
    }
}

TEST(TranscriptionPaneModel, ShowingThePaneReadsAnUnknownHelperVersion)
{
    PaneFixture f;
    f.helper.installed = u"2025.10.22"_qs;
    TranscriptionPaneModel pane(f.context());
    pane.viewShown();
    EXPECT_TRUE(QM_PUMP_UNTIL(pane.helper()->version() == u"2025.10.22"_qs));
    // A version already known is not asked for again.
    f.helper.cached = u"2024.01.01"_qs;
    TranscriptionPaneModel again(f.context());
    again.viewShown();
    drainMainThread();
    EXPECT_EQ(again.helper()->version(), u"2024.01.01"_qs);
}

// Switching the record on marks the notice as shown; switching it off leaves
// the mark. The count reads as a counted sentence.
TEST(TranscriptionPaneModel, TheTechnicalRecordSwitchAndCount)
{
    PaneFixture f;
    TranscriptionPaneModel pane(f.context());
    TechnicalRecordSettingsModel& record = *pane.record();
    record.setKeepRecord(true);
    EXPECT_TRUE(f.settings.betaTelemetryEnabled());
    EXPECT_TRUE(f.settings.betaNoticeShown());
    record.setKeepRecord(false);
    EXPECT_FALSE(f.settings.betaTelemetryEnabled());
    EXPECT_TRUE(f.settings.betaNoticeShown());

    EXPECT_EQ(record.recordSubtitle(), u"Nothing recorded yet."_qs);
    f.recordCount = 1;
    EXPECT_EQ(record.recordSubtitle(), u"1 entry on this computer"_qs);
    f.recordCount = 3;
    EXPECT_EQ(record.recordSubtitle(), u"3 entries on this computer"_qs);
    EXPECT_FALSE(record.canShowRecord());
    record.reportProblem();
    EXPECT_EQ(f.reports, 1);
}

// With the record there, "Show" asks the pane to present the record's sheet,
// which reads that record.
TEST(TranscriptionPaneModel, ShowPresentsTheSheetOfTheRecord)
{
    PaneFixture f;
    auto shown = std::make_shared<test::FakeTechnicalRecordControl>();
    TranscriptionPaneModel::Context context = f.context();
    context.record.shown = shown;
    TranscriptionPaneModel pane(std::move(context));
    TechnicalRecordSettingsModel& record = *pane.record();
    ASSERT_TRUE(record.canShowRecord());
    ASSERT_NE(record.sheet(), nullptr);
    QSignalSpy requested(&record, &TechnicalRecordSettingsModel::sheetRequested);
    record.showRecord();
    EXPECT_EQ(requested.count(), 1);
    shown->clear();
    record.sheet()->deleteRecord();
    EXPECT_TRUE(shown->events.isEmpty());
}

// Each change of the count, the back end or the quality drops the old
// preparation; the switch itself and unchanged values do not.
TEST(TranscriptionPaneModel, ChangingASpeakerSettingCancelsThePreparation)
{
    PaneFixture f;
    TranscriptionPaneModel pane(f.context());
    SpeakerDetectionSettingsModel& speakers = *pane.speakers();
    speakers.setEnabled(true);
    EXPECT_EQ(f.speakers->cancels, 0);
    speakers.setSpeakerCount(3);
    EXPECT_EQ(f.settings.diarSpeakerCount(), 3);
    EXPECT_EQ(speakers.speakerCountText(), u"3"_qs);
    EXPECT_EQ(f.speakers->cancels, 1);
    speakers.setSpeakerCount(3);
    EXPECT_EQ(f.speakers->cancels, 1);
    speakers.setSpeakerCount(25);
    EXPECT_EQ(f.settings.diarSpeakerCount(), 10);
    speakers.setSpeakerCount(-1);
    EXPECT_EQ(speakers.speakerCountText(), u"Auto"_qs);
    EXPECT_EQ(f.speakers->cancels, 3);
    speakers.setMethodIndex(1);
    EXPECT_EQ(f.settings.diarMethod(), QString::fromLatin1(SettingsKeys::diarMethodPipeline));
    speakers.setMaxQuality(false);
    EXPECT_EQ(f.speakers->cancels, 5);
}

// The readiness line: a service note is shown unless it names a model, engine
// or file while model names are hidden; without a note it tells the state.
TEST(TranscriptionPaneModel, TheSpeakerStatusLineMasksTechnicalNotes)
{
    const struct {
        SpeakerDetection::State state;
        bool modelNames;
        const char* text;
        bool canInstall;
    } cases[] = {
        {{false, false, {}}, false, "Install speaker models before the first diarization run.", true},
        {{false, true, {}}, false, "Models loaded.", false},
        {{true, false, {}}, false, "Install speaker models before the first diarization run.", false},
        {{false, false, u"Could not open segmentation-3.0/model.onnx"_qs}, false, "speaker detection is not ready", true},
        {{false, false, u"Could not open segmentation-3.0/model.onnx"_qs}, true, "Could not open segmentation-3.0/model.onnx", true},
        {{false, true, u"Speaker detection ready."_qs}, false, "Speaker detection ready.", false},
    };
    for (const auto& c : cases) {
        PaneFixture f;
        f.settings.setShowModelNames(c.modelNames);
        TranscriptionPaneModel pane(f.context());
        f.speakers->set(c.state);
        EXPECT_EQ(pane.speakers()->statusText(), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(pane.speakers()->canInstall(), c.canInstall) << c.text;
    }
    PaneFixture f;
    TranscriptionPaneModel pane(f.context());
    pane.speakers()->install();
    EXPECT_TRUE(QM_PUMP_UNTIL(f.speakers->prepares == 1));
}

class TranscriptionPaneViewTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    void TearDown() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }
};

// Every section shows for a developer with model names, the speakers' options
// while detection is on, the record's row while it is on; without mirrors the
// network card names the source and offers no region.
TEST_P(TranscriptionPaneViewTest, LoadsEverySectionWithoutAWarning)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language());
    PaneFixture f;
    f.settings.setDeveloperMode(true);
    f.settings.setShowModelNames(true);
    f.settings.setEnableDiarization(true);
    f.settings.setBetaTelemetryEnabled(true);
    f.recordCount = 3;
    f.helper.cached = u"2025.10.22"_qs;
    TranscriptionPaneModel pane(f.context());
    f.publish(whisperModels, whisperModels[0], true, u"Loading…"_qs);
    ViewHarness harness;
    SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
    const QSize size(760, 3000);
    harness.window().resize(size);
    QQuickItem* item = harness.load(u"TranscriptionPane"_qs, {{u"viewModel"_qs, QVariant::fromValue(&pane)}},
                                    {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
    ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
    item->setSize(size);
    harness.window().resize(size);
    harness.settle();
    keepPicture(harness.grab(), u"transcription-pane-%1-%2"_qs.arg(theme(), language()));

    for (const char* name : {"engineSection", "qualitySection", "fastEngineSection", "speakerOptions", "recordRow",
                             "diarizationEngineRow", "sourceRow", "loadingLine"}) {
        QQuickItem* section = findNamed(item, QString::fromLatin1(name));
        ASSERT_NE(section, nullptr) << name;
        EXPECT_TRUE(section->isVisible()) << name;
    }
    QQuickItem* region = findNamed(item, u"regionRow"_qs);
    ASSERT_NE(region, nullptr);
    EXPECT_FALSE(region->isVisible());

    f.settings.setDeveloperMode(false);
    f.settings.setEnableDiarization(false);
    harness.settle();
    for (const char* name : {"engineSection", "qualitySection", "fastEngineSection", "speakerOptions"})
        EXPECT_FALSE(findNamed(item, QString::fromLatin1(name))->isVisible()) << name;
    keepPicture(harness.grab(), u"transcription-pane-plain-%1-%2"_qs.arg(theme(), language()));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, TranscriptionPaneViewTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm
