// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSentenceEmbeddingSetup.h"
#include "FakeSpeakerModelsSetup.h"
#include "FastSpeechCardModel.h"
#include "SectionFixture.h"
#include "SpeakerModelsCardModel.h"
#include "RegionalPackCardModel.h"
#include "SentenceEmbeddingCardModel.h"
#include "SettingsViewModule.h"
#include "SpeechServerPanelModel.h"
#include "VoiceOptionsModel.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QtMath>

#include <functional>

namespace qm {
namespace {

// Draws the pack and voice views of the settings pane from real view models over fakes and hands
// each picture to the test support under its own name. Each test puts its fakes and settings into
// one state, waits until the model has picked that state up, and then calls render(), which wraps
// the view in a small QML scene, loads it in a new harness and checks that it drew without
// warnings. Readiness reads and installations run away from the test thread, so a picture taken
// before the matching wait could show the earlier state.
const QStringList imports{QStringLiteral("Quillmarsh.Settings"), QStringLiteral("Quillmarsh.Ui")};

struct Language {
    // Given to setLanguage() and also used in picture and test names, so it must suit both.
    const char* code;
    // Stored as the raw theme mode setting before the view loads, and used in the picture and test
    // names.
    const char* theme;
};

// Each view in every state that draws differently, in both themes and the
// three interface languages, with no QML warning.
class PackAndVoiceViewsTest : public test::SectionFixture, public ::testing::WithParamInterface<Language> {
protected:
    // Keeps the six runs of one test apart: "regional-pack-off" becomes
    // "regional-pack-off-en-dark" in the first of them.
    QString suffix() const { return QStringLiteral("%1-%2").arg(GetParam().code, GetParam().theme); }

    // Draws the view on the window's canvas colour, as the pane shows it, at
    // the height it asks for.
    void render(const QString& type, QObject* model, const QString& picture)
    {
        // className() gives the name with its namespace, such as "qm::RegionalPackCardModel",
        // while QML knows the type without it. The last "::" section leaves
        // "RegionalPackCardModel" for the property declaration.
        const QString modelType = QString::fromUtf8(model->metaObject()->className()).section(QStringLiteral("::"), -1);
        // The frame is 640 wide and the view gets 616, 12 free on each side. The frame's height
        // follows the view's implicit height plus the same 12 above and below. Both names go into
        // one arg() call, so %1 and %2 are replaced together and inserted text is not searched for
        // markers again.
        const QByteArray source = QStringLiteral("import QtQuick\nimport Quillmarsh.Settings\nimport Quillmarsh.Ui\n"
                                                 "Rectangle {\n id: frame\n required property %1 viewModel\n"
                                                 " width: 640\n height: view.implicitHeight + 24\n"
                                                 " color: QuillmarshPalette.canvas\n"
                                                 " %2 { id: view; x: 12; y: 12; width: frame.width - 24; "
                                                 "viewModel: frame.viewModel }\n}\n")
                                      .arg(modelType, type)
                                      .toUtf8();
        // A new harness for each picture means that no engine, window or warning carries over from
        // the state drawn before. The engine has to be prepared before the source that imports the
        // settings module is loaded.
        test::ViewHarness harness;
        SettingsViewModule::prepareEngine(harness.engine());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(GetParam().theme));
        // The frame declares viewModel as required, so it has to be passed as an initial property;
        // setting it after loading would be too late and creation would fail.
        QQuickItem* item = harness.loadSource(source, {{QStringLiteral("viewModel"), QVariant::fromValue(model)}});
        // A failed ASSERT leaves only render(), not the test that called it, so the later pictures
        // are still attempted.
        ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        // Settling the layout can change the view's implicit height, and with it the window height
        // needed, so resizing and settling are repeated. Three passes is a fixed number; the loop
        // does not test whether the height has stopped changing. qCeil keeps a fractional last row
        // inside the window.
        for (int pass = 0; pass < 3; ++pass) {
            harness.window().resize(640, qCeil(item->height()));
            harness.settle();
        }
        // The margins alone make 24, so a view that reports no height of its own fails here.
        EXPECT_GT(item->height(), 24) << picture.toStdString();
        test::keepPicture(harness.grab(), picture + QLatin1Char('-') + suffix());
        // Checked after the grab, so warnings raised while settling and drawing count as well as
        // those from loading.
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty()) << picture.toStdString();
    }

    // Runs before the test body, so the models made there start in the language under test.
    void SetUp() override { setLanguage(GetParam().code); }
};

// A card reads its fake on pool workers, and its view starts one more read when
// it loads: declared after the fake, this drains the pool before the fake goes.
struct WorkersDone {
    WorkPool& pool;
    // A destructor drains the pool also when a failed ASSERT returns from the test early.
    ~WorkersDone() { pool.drain(); }
};

// A fast speech engine whose pack and preparation the test sets.
struct ScriptedFastSpeech final : FastSpeechSetup {
    Pack released{true, true, false, 670'619'706};
    // prepare() returns this text unchanged: a filled one is the failure the card shows, and it is
    // cleared before the successful run.
    QString failure;
    // prepare() does not set this, so a test that wants a ready engine must set it itself.
    bool loaded = false;
    Pack pack() override { return released; }
    QString prepare() override { return failure; }
    bool isReady() override { return loaded; }
};

TEST_P(PackAndVoiceViewsTest, RegionalPackCardDrawsEachState)
{
    // 16 GiB is below the 24 GiB the quality pack asks for, so its row is drawn dimmed, while the
    // compact row carries its installed badge although it is not chosen.
    regionalPacks.memory = 16 * test::FakeRegionalPackInstaller::gib;
    regionalPacks.compactInstalled = true;
    {
        RegionalPackCardModel card(context());
        render(QStringLiteral("RegionalPackCard"), &card, QStringLiteral("regional-pack-off"));
    }
    settings.setGigaAMMultilingualModeRaw(QStringLiteral("maximum600M"));
    // The fake holds the installation open, otherwise it could end before the busy card is drawn.
    regionalPacks.holdInstall = true;
    {
        RegionalPackCardModel card(context());
        card.install();
        // Waits for the installer itself to be called, so that the cancel further down meets a
        // running installation.
        ASSERT_TRUE(QM_PUMP_UNTIL(regionalPacks.installs == 1));
        render(QStringLiteral("RegionalPackCard"), &card, QStringLiteral("regional-pack-installing"));
        card.cancel();
        ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
        // A cancelled installation leaves no error, so the failed state is written straight into
        // the job slot: begin() gives the value that finish() needs, followed by the note and the
        // error. The slot must be free first, hence the wait above.
        jobs.finish(jobs.begin(ModelsPaneJob::regionalPack), QStringLiteral("Preparing…"),
                    QStringLiteral("The optional file recognition pack could not be installed."));
        render(QStringLiteral("RegionalPackCard"), &card, QStringLiteral("regional-pack-failed"));
    }
}

TEST_P(PackAndVoiceViewsTest, VoiceOptionsDrawEachVoice)
{
    const struct {
        const char* engine;
        bool developerMode;
        bool reference;
        const char* picture;
    } cases[] = {
        {"supertonic", false, false, "voice-options-neural"},
        {"supertonic", true, false, "voice-options-neural-developer"},
        {"qwen3tts", false, false, "voice-options-premium"},
        {"qwen3tts", false, true, "voice-options-my-voice"},
    };
    settings.setQwenVoiceCloneConsent(true);
    settings.setSupertonicSteps(12);
    // Settings and the fake voice last through the whole loop, so each pass sets every field of
    // its case. Without that, developer mode from the second case would still be on in the third.
    // The model is made after the settings are in place.
    for (const auto& c : cases) {
        settings.setTtsEngineRaw(QString::fromUtf8(c.engine));
        settings.setDeveloperMode(c.developerMode);
        voice.hasReference = c.reference;
        VoiceOptionsModel options(context());
        render(QStringLiteral("VoiceOptions"), &options, QString::fromUtf8(c.picture));
    }
}

TEST_P(PackAndVoiceViewsTest, SpeakerModelsCardDrawsEachState)
{
    test::FakeSpeakerModelsSetup setup;
    // Locals are destroyed in reverse order: the card goes first, then this guard drains the pool,
    // and only then does the fake go. Moving it above the fake would break that.
    const WorkersDone workersDone{work};
    ModelsPaneContext c = context();
    c.speakerModels = &setup;
    SpeakerModelsCardModel card(c);
    card.refreshReadiness();
    // The size text stays empty until the readiness read has delivered its result.
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.sizeText().isEmpty()));
    render(QStringLiteral("SpeakerModelsCard"), &card, QStringLiteral("speaker-models-missing"));
    // Progress, failure and readiness are published by the fake, so no download runs and the one
    // card passes through all the states.
    setup.publish({true, false, u"Speaker models: 40%"_qs, {}});
    render(QStringLiteral("SpeakerModelsCard"), &card, QStringLiteral("speaker-models-downloading"));
    setup.publish({false, false, u"Network down"_qs, u"Speaker detection is not ready"_qs});
    render(QStringLiteral("SpeakerModelsCard"), &card, QStringLiteral("speaker-models-failed"));
    setup.publish({false, true, u"Speaker detection ready."_qs, {}});
    render(QStringLiteral("SpeakerModelsCard"), &card, QStringLiteral("speaker-models-ready"));
}

TEST_P(PackAndVoiceViewsTest, SentenceEmbeddingCardDrawsEachState)
{
    test::FakeSentenceEmbeddingSetup setup;
    test::FakeSentenceEmbeddingSetup multilingual;
    multilingual.multilingual = true;
    // Declared after both fakes, so this one guard covers the reads of both cards.
    const WorkersDone workersDone{work};
    SentenceEmbeddingCardModel card(work, &setup);
    card.refreshReadiness();
    ASSERT_TRUE(QM_PUMP_UNTIL(card.canInstall()));
    render(QStringLiteral("SentenceEmbeddingCard"), &card, QStringLiteral("meaning-search-missing"));
    SentenceEmbeddingCardModel multilingualCard(work, &multilingual);
    multilingualCard.refreshReadiness();
    ASSERT_TRUE(QM_PUMP_UNTIL(multilingualCard.canInstall()));
    render(QStringLiteral("SentenceEmbeddingCard"), &multilingualCard, QStringLiteral("meaning-search-multilingual"));
    // The fake must have its failure before install() starts the work that reads it. It is cleared
    // again below, so the same card can then reach the installed state.
    setup.failure = u"Network down"_qs;
    card.install();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
    render(QStringLiteral("SentenceEmbeddingCard"), &card, QStringLiteral("meaning-search-failed"));
    setup.failure.clear();
    card.install();
    ASSERT_TRUE(QM_PUMP_UNTIL(card.installed()));
    render(QStringLiteral("SentenceEmbeddingCard"), &card, QStringLiteral("meaning-search-installed"));
}

TEST_P(PackAndVoiceViewsTest, FastSpeechCardDrawsEachState)
{
    ScriptedFastSpeech engine;
    const WorkersDone workersDone{work};
    FastSpeechCardModel card(work, &engine, &settings);
    // The spy is connected before the read starts, so a quick answer is not missed. Each state
    // needs its own read, since changing the fake alone tells the card nothing.
    const auto read = [&] {
        QSignalSpy changed(&card, &FastSpeechCardModel::changed);
        card.refreshReadiness();
        ASSERT_TRUE(QM_PUMP_UNTIL(changed.count() > 0));
    };
    engine.released = {};
    read();
    render(QStringLiteral("FastSpeechCard"), &card, QStringLiteral("fast-speech-unreleased"));
    engine.released = {true, true, false, 670'619'706};
    read();
    render(QStringLiteral("FastSpeechCard"), &card, QStringLiteral("fast-speech-missing"));
    engine.failure = u"All sources failed for encoder-model.int8.onnx: upstream: Artifact SHA-256 mismatch"_qs;
    card.prepare();
    // Waits for the error text as well as the end of the job, so the picture cannot be taken
    // before the message is there.
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy() && !card.errorText().isEmpty()));
    render(QStringLiteral("FastSpeechCard"), &card, QStringLiteral("fast-speech-failed"));
    engine.failure.clear();
    // The pack must count as installed and the engine as loaded before prepare() runs, because the
    // fake changes neither by itself.
    engine.released.installed = true;
    engine.loaded = true;
    card.prepare();
    ASSERT_TRUE(QM_PUMP_UNTIL(card.ready()));
    render(QStringLiteral("FastSpeechCard"), &card, QStringLiteral("fast-speech-ready"));
}

TEST_P(PackAndVoiceViewsTest, SpeechServerPanelDrawsBothRoles)
{
    {
        SpeechServerPanelModel panel(AdaptiveModelRole::speechRecognition, context());
        render(QStringLiteral("SpeechServerPanel"), &panel, QStringLiteral("speech-server-speech-pack-off"));
    }
    settings.setQwenSpeechPackEnabled(true);
    // The pack is worked out from the same settings the panel is made with, so the one put on disk
    // is the one it looks for.
    speechPacks.putOnDisk(SpeechServerPanelModel::packFor(AdaptiveModelRole::textToSpeech, settings.qwenASRModeRaw(),
                                                          settings.qwenTTSModeRaw()));
    SpeechServerPanelModel panel(AdaptiveModelRole::textToSpeech, context());
    ASSERT_TRUE(QM_PUMP_UNTIL(panel.modelDownloaded()));
    panel.checkAgain();
    render(QStringLiteral("SpeechServerPanel"), &panel, QStringLiteral("speech-server-voice-downloaded"));
}

// Three languages in two themes give six runs of each test above.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, PackAndVoiceViewsTest,
                         ::testing::Values(Language{"en", "dark"}, Language{"en", "light"}, Language{"ru", "dark"},
                                           Language{"ru", "light"}, Language{"es", "dark"}, Language{"es", "light"}),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the parts are joined as "en_dark" and not with the hyphen
                             // used for pictures.
                             return std::string(info.param.code) + "_" + info.param.theme;
                         });

} // namespace
} // namespace qm
