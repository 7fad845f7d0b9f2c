// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleSectionFixture.h"
#include "RoleSectionModel.h"
#include "SettingsViewModule.h"

#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

namespace qm {
namespace {

using ID = AdaptiveModelID;

// A role section on the window backdrop, as the pane shows it.
QByteArray onBackdrop(int height)
{
    // The only placeholder is `%1`, so `onBackdrop(360)` yields `height: 360` around a section 728
    // wide: 760 less a margin of 16 on either side. `viewModel` is a required property, so whoever
    // loads this source has to hand it over as an initial property.
    return QStringLiteral(R"(
import QtQuick
import Quillmarsh.Ui
import Quillmarsh.Settings
LiquidGlassAppBackground {
    id: backdrop
    required property RoleSectionModel viewModel
    width: 760
    height: %1
    RoleSection {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        viewModel: backdrop.viewModel
    }
}
)")
        .arg(height)
        .toUtf8();
}

// Every role's section in the states that draw differently, in each theme
// and interface language.
class RoleSectionViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    // gtest constructs the fixture `f` before this runs, and the test bodies build their
    // RoleSectionModel after it, so each section starts from these refusals and this scan.
    void SetUp() override
    {
        // The language goes first, ahead of the `localized()` calls below and of any view that is
        // loaded later.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language()));
        // A processor without Whisper, and this platform's engines: no
        // language model, no speech server, no streaming recogniser.
        f.engines.refused[AdaptiveModelRuntime::coreMLWhisper] =
            localized(u"This computer's processor lacks AVX2, FMA and F16C, which the Whisper speech engine needs."_qs);
        f.engines.refused[AdaptiveModelRuntime::mlx] =
            localized(u"This local AI model is not available on this platform."_qs);
        f.engines.refused[AdaptiveModelRuntime::mlxAudioSidecar] =
            localized(u"The local speech server is not available on Linux yet."_qs);
        f.preparation.liveSpeechReason = u"No streaming here."_qs;
        f.scan(ID::systemSpeech, ID::gemma4E2B4Bit, std::nullopt);
    }
    // The interface language lives in the process-wide defaults, so without this reset a later
    // test in the same process would start in the last parameter's language, for example "es".
    void TearDown() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    }
    const char* theme() const { return std::get<0>(GetParam()); }
    const char* language() const { return std::get<1>(GetParam()); }

    // An option's title and the card's name are read whole, however long
    // their language makes them.
    static void expectWhole(QQuickItem* item)
    {
        // `findChildren` matches object names through the whole subtree, so options nested deep in
        // the section are covered too. Hidden texts are skipped, since nobody reads them.
        for (const QString& name : {QStringLiteral("optionTitle"), QStringLiteral("cardName")}) {
            for (QQuickItem* text : item->findChildren<QQuickItem*>(name)) {
                if (text->isVisible())
                    EXPECT_FALSE(text->property("truncated").toBool())
                        << name.toStdString() << ": " << text->property("text").toString().toStdString();
            }
        }
    }

    // Loads the section, fails on any warning and keeps its picture.
    void check(RoleSectionModel& section, const QString& state, int height = 560)
    {
        // Each call builds a new harness and drops it on return, while the section belongs to the
        // test and outlives it. That lets one test draw the same model several times, in
        // successive states.
        test::ViewHarness harness;
        SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
        // The theme is stored before the source is loaded, so the view is created in it and not
        // switched afterwards.
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(theme()));
        QQuickItem* item =
            harness.loadSource(onBackdrop(height), {{QStringLiteral("viewModel"), QVariant::fromValue(&section)}});
        // A failed ASSERT returns from this helper only, which keeps the null item away from
        // `expectWhole`; the calling test carries on with its next step.
        ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
        harness.settle();
        EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
        expectWhole(item);
        // The state, theme and language together keep the pictures apart: the first one here is
        // `RoleSection-speech-open-dark-en`. It is grabbed even when the expectations above have
        // failed, because EXPECT does not return.
        test::keepPicture(harness.grab(), QStringLiteral("RoleSection-%1-%2-%3")
                                              .arg(state, QLatin1String(theme()), QLatin1String(language())));
    }

    test::RoleSectionFixture f;
};

TEST_P(RoleSectionViewsTest, SpeechWithTheOtherModelsOpenAndABusyCard)
{
    RoleSectionModel section(AdaptiveModelRole::speechRecognition, f.context);
    section.setExpanded(true);
    check(section, u"speech-open"_qs, 760);

    // The section already exists when these settings change. The model is spelled two ways,
    // `gigaam-v3` as the preferred model and `gigaamV3` as the engine, and both are set so that
    // they agree.
    f.setup.settings->setAdaptiveASRManualOverride(true);
    f.setup.settings->setAdaptivePreferredASRModelRaw(u"gigaam-v3"_qs);
    f.setup.settings->setTranscriptionEngineRaw(u"gigaamV3"_qs);
    section.setExpanded(false);
    section.prepare();
    // The job has to be registered before `call(0)` is used further down. It stays unfinished
    // until the test ends it, which is what holds the card busy for the next picture.
    ASSERT_TRUE(QM_PUMP_UNTIL(f.preparation.callCount() == 1));
    check(section, u"speech-busy"_qs, 360);
    // Ending the job with `false` and a message moves the card from busy to failed; the wait that
    // follows lets the section take in the result before it is drawn.
    f.preparation.call(0)->end({false, u"Checksum mismatch"_qs});
    ASSERT_TRUE(QM_PUMP_UNTIL(!section.busy()));
    check(section, u"speech-failed"_qs, 360);
}

TEST_P(RoleSectionViewsTest, TheLanguageModelCannotRunHere)
{
    RoleSectionModel section(AdaptiveModelRole::languageModel, f.context);
    section.setExpanded(true);
    check(section, u"language-model"_qs, 620);
}

TEST_P(RoleSectionViewsTest, TheVoiceAsksForItsTermsAndShowsTheSheet)
{
    // The voice is chosen before the section is built and no accepted terms version is stored, so
    // the section's action is to ask for the terms.
    f.setup.settings->setAdaptiveTTSManualOverride(true);
    f.setup.settings->setAdaptivePreferredTTSModelRaw(u"supertonic"_qs);
    f.setup.settings->setTtsEngineRaw(u"supertonic"_qs);
    RoleSectionModel section(AdaptiveModelRole::textToSpeech, f.context);
    ASSERT_EQ(section.actionKind(), u"acceptVoiceTerms"_qs);
    check(section, u"voice-terms"_qs, 420);
    // The request is held in the model, not in a view: `voiceTerms()` is already set when the
    // second `check` loads a new window, which therefore starts with the sheet requested.
    section.triggerAction();
    ASSERT_NE(section.voiceTerms(), nullptr);
    check(section, u"voice-sheet"_qs, 760);
}

// The voice's licence over the window answers the keyboard as every sheet
// does: Escape leaves the terms unaccepted and closes it; once the box is
// ticked, Return accepts them and the voice is prepared.
TEST(VoiceTermsKeysTest, EscapeSaysNotNowAndReturnAcceptsOnceAgreed)
{
    // The fixture, the section and the harness are declared in this order because they are
    // destroyed in reverse: the window goes before the model it shows, and the model before the
    // context it uses.
    test::RoleSectionFixture f;
    f.scan(ID::systemSpeech, ID::gemma4E2B4Bit, std::nullopt);
    f.setup.settings->setAdaptiveTTSManualOverride(true);
    f.setup.settings->setAdaptivePreferredTTSModelRaw(u"supertonic"_qs);
    f.setup.settings->setTtsEngineRaw(u"supertonic"_qs);
    RoleSectionModel section(AdaptiveModelRole::textToSpeech, f.context);
    test::ViewHarness harness;
    SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
    ASSERT_NE(harness.loadSource(onBackdrop(760), {{u"viewModel"_qs, QVariant::fromValue(&section)}}), nullptr);
    harness.settle();
    // The sheet is looked up from the window, not from the loaded item, and it exists before any
    // terms are requested.
    auto* sheet = test::findNamed<QObject>(&harness.window(), u"voiceTermsSheet"_qs);
    ASSERT_NE(sheet, nullptr);

    section.triggerAction();
    // The key is sent only once `opened` is true, so it cannot arrive before the sheet is ready
    // for it; closing is then judged by `visible`.
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet->property("opened").toBool()));
    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    EXPECT_TRUE(QM_PUMP_UNTIL(!sheet->property("visible").toBool())) << "Escape left the terms open";
    // Escape must clear the request in the model as well as hide the sheet. With the action kind
    // unchanged, the same trigger can ask a second time below.
    EXPECT_TRUE(QM_PUMP_UNTIL(section.voiceTerms() == nullptr));
    EXPECT_EQ(section.actionKind().toStdString(), "acceptVoiceTerms");

    section.triggerAction();
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet->property("opened").toBool()));
    // A second trigger gives a new terms object, which has to be ticked before Return is pressed.
    section.voiceTerms()->setAgree(true);
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    EXPECT_TRUE(QM_PUMP_UNTIL(!sheet->property("visible").toBool())) << "Return did not accept the terms";
    // Accepting goes on to prepare the voice; the test ends that job.
    ASSERT_TRUE(QM_PUMP_UNTIL(f.preparation.callCount() == 1));
    // This job ends in success with an empty message, so the section is idle again before the
    // objects are destroyed.
    f.preparation.call(0)->end({true, {}});
    EXPECT_TRUE(QM_PUMP_UNTIL(!section.busy()));
    EXPECT_TRUE(harness.warnings().isEmpty()) << harness.warnings().join(u'\n').toStdString();
}

// Two themes by three languages make six runs of each parameterised test, 18 in all. The keyboard
// test is a plain TEST and runs once.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, RoleSectionViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm
