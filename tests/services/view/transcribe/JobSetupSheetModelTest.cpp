// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobSetupSheetFixture.h"

#include "core/MenuBarNotifications.h"
#include "core/SettingsSectionRequest.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QRawFont>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace qm {
namespace {



// Checks what the job setup sheet shows, stores and passes on while settings, the model inventory
// and the job window change around it. The tests write a key or a fake's field and read the
// sheet's getters, or call a setter and read the key back. Where a reaction travels through the
// event loop, test::drainMainThread() has to run before the result is read. Signal spies are
// attached before the action whose signals they count. This first test pins the starting values,
// with only the interface language written beforehand.
TEST_F(JobSetupSheetModelTest, DefaultsShowSpeechQualityAutoDetectAndNoSpeakerRows)
{
    EXPECT_EQ(sheet.speechHeading(), u"Speech quality"_qs);
    EXPECT_EQ(sheet.speechModelLabel(), u"Maximum speech accuracy"_qs);
    EXPECT_EQ(sheet.languageIndex(), 0);
    EXPECT_EQ(sheet.languageName(), u"Auto-detect"_qs);
    EXPECT_FALSE(sheet.detectSpeakers());
    // Row 0 is Auto-detect and 17 languages follow, so the last valid row is 17.
    EXPECT_EQ(sheet.languages()->rowCount(), 18);
    EXPECT_EQ(sheet.languages()->valueAt(17), u"uz"_qs);
}

// Every language name the picker shows is written in its own script (中文,
// 日本語, 한국어, ...), and some installed font must have its characters:
// without one they drew as empty boxes.
TEST_F(JobSetupSheetModelTest, EveryLanguageNameHasAnInstalledFontThatDrawsIt)
{
    std::vector<QRawFont> fonts;
    for (const QString& family : QFontDatabase::families()) {
        QFont font(family);
        // Without merging, a font answers only for its own glyphs; otherwise Qt could fill gaps
        // from another family.
        font.setStyleStrategy(QFont::NoFontMerging);
        fonts.push_back(QRawFont::fromFont(font));
    }
    const auto drawn = [&](char32_t character) {
        return std::any_of(fonts.begin(), fonts.end(), [&](const QRawFont& font) {
            return font.isValid() && font.supportsCharacter(character);
        });
    };
    for (int row = 0; row < sheet.languages()->rowCount(); ++row) {
        const QString name = sheet.languages()->titleAt(row);
        // Going through UCS-4 keeps a character outside the basic plane as one code point instead
        // of two surrogates. Spaces are let through because they have nothing to draw.
        for (const char32_t character : name.toUcs4())
            EXPECT_TRUE(QChar::isSpace(character) || drawn(character))
                << name.toStdString() << " U+" << std::hex << std::uint32_t(character);
    }
}

// Reads the label twice per case, with model names hidden and then shown. The rows for Russian on
// Whisper differ in one condition at a time: verified and installed gives GigaAM, and dropping
// either gives back the chosen Whisper Small.
TEST_F(JobSetupSheetModelTest, SpeechModelLabelFollowsEngineModelRouteAndInventory)
{
    struct Case {
        const char* name;
        QString language;
        QString engine;
        QString whisperModel;
        bool verified;
        bool gigaInstalled;
        QString plainLabel;
        QString namedLabel;
    };
    const Case cases[] = {
        {"whisper turbo", u"auto"_qs, u"whisper"_qs, turboWhisper, true, true, u"Maximum speech accuracy"_qs,
         u"Whisper Large v3 Turbo · 632 MB"_qs},
        {"whisper small", u"en"_qs, u"whisper"_qs, smallWhisper, true, true, u"Fast speech recognition"_qs,
         u"Whisper Small · 216 MB"_qs},
        {"a model outside the catalog", u"en"_qs, u"whisper"_qs, u"custom-model"_qs, false, false,
         u"Maximum speech accuracy"_qs, u"Whisper"_qs},
        {"Russian routed to an installed, verified GigaAM", u"ru"_qs, u"whisper"_qs, smallWhisper, true, true,
         u"Maximum Russian accuracy"_qs, u"GigaAM v3"_qs},
        {"Russian before the inventory is verified", u"ru"_qs, u"whisper"_qs, smallWhisper, false, true,
         u"Fast speech recognition"_qs, u"Whisper Small · 216 MB"_qs},
        {"Russian without GigaAM installed", u"ru"_qs, u"whisper"_qs, smallWhisper, true, false,
         u"Fast speech recognition"_qs, u"Whisper Small · 216 MB"_qs},
        {"an engine value that does not parse routes like Whisper", u"ru"_qs, u"mystery"_qs, smallWhisper, true,
         true, u"Maximum Russian accuracy"_qs, u"GigaAM v3"_qs},
        {"an engine value that does not parse", u"en"_qs, u"mystery"_qs, smallWhisper, true, true,
         u"Fast speech recognition"_qs, u"Whisper Small · 216 MB"_qs},
        {"Russian on a chosen non-Whisper engine is not rerouted", u"ru"_qs, u"qwen3asr"_qs, smallWhisper, true,
         true, u"Maximum speech accuracy"_qs, u"Qwen3-ASR"_qs},
        {"GigaAM", u"en"_qs, u"gigaamV3"_qs, smallWhisper, false, false, u"Maximum Russian accuracy"_qs,
         u"GigaAM v3"_qs},
        {"Nemotron", u"en"_qs, u"nemotron35"_qs, smallWhisper, false, false, u"Live speech recognition"_qs,
         u"NVIDIA Nemotron 3.5 ASR Streaming 0.6B"_qs},
        {"system speech", u"en"_qs, u"appleSpeech"_qs, smallWhisper, false, false, u"System speech (English)"_qs,
         u"System speech (English)"_qs},
    };
    // Settings and inventory carry over from one round to the next, so each round writes all the
    // inputs its case names before reading a label.
    for (const Case& c : cases) {
        SettingsKeys::languageRaw.write(defaults, c.language);
        SettingsKeys::transcriptionEngineRaw.write(defaults, c.engine);
        SettingsKeys::whisperModelRaw.write(defaults, c.whisperModel);
        // Set without publishing: the label has to come from the inventory's state at the moment
        // it is read.
        inventory.verified = c.verified;
        inventory.installed = c.gigaInstalled ? QStringList{u"gigaAMV3"_qs} : QStringList{};
        SettingsKeys::showModelNames.write(defaults, false);
        EXPECT_EQ(sheet.speechModelLabel(), c.plainLabel) << c.name;
        SettingsKeys::showModelNames.write(defaults, true);
        EXPECT_EQ(sheet.speechModelLabel(), c.namedLabel) << c.name;
        EXPECT_EQ(sheet.speechHeading(), u"Speech model"_qs);
    }
    // With the auto-route off, Russian keeps the Whisper label.
    SettingsKeys::languageRaw.write(defaults, u"ru"_qs);
    SettingsKeys::transcriptionEngineRaw.write(defaults, u"whisper"_qs);
    // The last round left model names shown and Whisper Small chosen, hence the catalog name
    // expected below. The inventory is made verified with GigaAM installed, so this switch alone
    // prevents the reroute.
    SettingsKeys::autoRouteRussianToGigaAM.write(defaults, false);
    inventory.verified = true;
    inventory.installed = {u"gigaAMV3"_qs};
    EXPECT_EQ(sheet.speechModelLabel(), u"Whisper Small · 216 MB"_qs);
}

TEST_F(JobSetupSheetModelTest, AFinishedScanRedrawsTheSheet)
{
    QSignalSpy changed(&sheet, &JobSetupSheetModel::changed);
    // The count is read without draining the event loop, so one scan must give exactly one signal
    // before publish() returns.
    inventory.publish();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(JobSetupSheetModelTest, LanguagePickerWritesTheRawValueAndReadsUnparsedAsAuto)
{
    sheet.setLanguageIndex(sheet.languages()->indexOf(u"ru"_qs));
    EXPECT_EQ(SettingsKeys::languageRaw.read(defaults), u"ru"_qs);
    EXPECT_EQ(sheet.languageName(), u"Русский"_qs);

    // Matching is case-sensitive: "RU" is not "ru", so the picker falls back to row 0 while the
    // stored text stays as written.
    SettingsKeys::languageRaw.write(defaults, u"RU"_qs);
    EXPECT_EQ(sheet.languageIndex(), 0);
    // A row outside the list changes nothing.
    sheet.setLanguageIndex(99);
    EXPECT_EQ(SettingsKeys::languageRaw.read(defaults), u"RU"_qs);
}

TEST_F(JobSetupSheetModelTest, SpeakerCountShowsAutoAndStaysWithinZeroToTen)
{
    EXPECT_EQ(sheet.speakerCountText(), u"Auto"_qs);
    // Out-of-range input is clamped before it is stored, not just when shown: 11 is stored as 10
    // and -1 as 0, and 0 reads as Auto.
    const struct {
        int written;
        qint64 stored;
        QString shown;
    } cases[] = {{3, 3, u"3"_qs}, {-1, 0, u"Auto"_qs}, {11, 10, u"10"_qs}, {0, 0, u"Auto"_qs}};
    for (const auto& c : cases) {
        sheet.setSpeakerCount(c.written);
        EXPECT_EQ(SettingsKeys::diarSpeakerCount.read(defaults), c.stored) << c.written;
        EXPECT_EQ(sheet.speakerCountText(), c.shown) << c.written;
    }
}

TEST_F(JobSetupSheetModelTest, SpeakerCountAndQualityChangesCancelAPreparationButTheSwitchDoesNot)
{
    sheet.setDetectSpeakers(true);
    test::drainMainThread();
    EXPECT_EQ(speakers.cancellations, 0);

    sheet.setSpeakerCount(2);
    test::drainMainThread();
    EXPECT_EQ(speakers.cancellations, 1);
    sheet.setMaxQuality(false);
    test::drainMainThread();
    EXPECT_EQ(speakers.cancellations, 2);

    // Writing the value already stored is no change.
    SettingsKeys::diarSpeakerCount.write(defaults, 2);
    test::drainMainThread();
    EXPECT_EQ(speakers.cancellations, 2);

    // While the sheet is not presented, a change is not the sheet's to react to.
    window.shown = false;
    // 4 differs from the stored 2, so this is a real change, and only the hidden window keeps the
    // cancellation count at 2.
    SettingsKeys::diarSpeakerCount.write(defaults, 4);
    test::drainMainThread();
    EXPECT_EQ(speakers.cancellations, 2);
}

// Covers a picker that joins two settings: row 0 stands for detection being off, and another row
// turns it on and selects the back end.
TEST_F(JobSetupSheetModelTest, DeveloperPickerTurnsDetectionOnAndOffAndKeepsTheBackEnd)
{
    SettingsKeys::developerMode.write(defaults, true);
    EXPECT_EQ(sheet.speakerEngineValue(), u"off"_qs);
    EXPECT_EQ(sheet.speakerEngineIndex(), 0);

    sheet.setSpeakerEngineIndex(sheet.speakerEngines()->indexOf(QString::fromLatin1(SettingsKeys::diarMethodPipeline)));
    EXPECT_TRUE(SettingsKeys::enableDiarization.read(defaults));
    EXPECT_EQ(SettingsKeys::diarMethod.read(defaults), QString::fromLatin1(SettingsKeys::diarMethodPipeline));
    // No drain comes first, so the cancellation must have happened by the time the setter returns.
    EXPECT_EQ(speakers.cancellations, 1);

    sheet.setSpeakerEngineIndex(0);
    EXPECT_FALSE(SettingsKeys::enableDiarization.read(defaults));
    EXPECT_EQ(SettingsKeys::diarMethod.read(defaults), QString::fromLatin1(SettingsKeys::diarMethodPipeline));
    EXPECT_EQ(speakers.cancellations, 2);
    // The method key still holds the pipeline here, so "off" has to come from the detection switch
    // taking precedence.
    EXPECT_EQ(sheet.speakerEngineValue(), u"off"_qs);
}

// The count 4 differs from the initial Auto, so a reset on switching off would show up after
// switching on again.
TEST_F(JobSetupSheetModelTest, TurningDetectionOffKeepsTheSpeakerSettings)
{
    sheet.setDetectSpeakers(true);
    sheet.setSpeakerCount(4);
    sheet.setMaxQuality(false);
    sheet.setDetectSpeakers(false);
    sheet.setDetectSpeakers(true);
    EXPECT_EQ(sheet.speakerCount(), 4);
    EXPECT_FALSE(sheet.maxQuality());
}

TEST_F(JobSetupSheetModelTest, HeaderAndPrimaryButtonFollowTheJobKind)
{
    window.name = u"talk.mp3"_qs;
    EXPECT_EQ(sheet.headerSymbol(), u"doc.text"_qs);
    EXPECT_EQ(sheet.startTitle(), u"Start transcription"_qs);
    EXPECT_EQ(sheet.fileName(), u"talk.mp3"_qs);

    // Nothing is signalled after this change; symbol and title must be worked out from the window
    // at each read.
    window.remote = true;
    EXPECT_EQ(sheet.headerSymbol(), u"link"_qs);
    EXPECT_EQ(sheet.startTitle(), u"Download & transcribe"_qs);
}

TEST_F(JobSetupSheetModelTest, ButtonsGoToTheWindowAndModelsOpensSettingsOnModels)
{
    // The notification object is shared by the whole process, so the spy is attached before the
    // call that posts to it.
    QSignalSpy section(&MenuBarNotifications::shared(), &MenuBarNotifications::ostrelSettingsSection);
    // No engine state has been published to the setup fake, and with nothing known the sheet does
    // not refuse to start.
    sheet.start();
    sheet.cancel();
    sheet.openModelSettings();
    EXPECT_EQ(window.calls(), (QStringList{u"jobSheet.start"_qs, u"jobSheet.cancel"_qs,
                                           u"jobSheet.deferForModelSettings"_qs}));
    // An assertion that stops the test, because the next line indexes the first recorded signal
    // and would run past an empty list.
    ASSERT_EQ(section.count(), 1);
    EXPECT_EQ(section.at(0).at(0).toMap().value(u"section"_qs).toString(), u"models"_qs);
}

TEST_F(JobSetupSheetModelTest, TextsFollowTheInterfaceLanguage)
{
    QSignalSpy changed(&sheet, &JobSetupSheetModel::changed);
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"ru"_qs);
    test::drainMainThread();
    // Only a lower bound, since the number of redraws one language change causes is not part of
    // the rule.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(sheet.title(), u"Настройки расшифровки"_qs);
    EXPECT_EQ(sheet.languages()->titleAt(0), u"Автоопределение"_qs);
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"es"_qs);
    test::drainMainThread();
    EXPECT_EQ(sheet.startTitle(), u"Iniciar la transcripción"_qs);
    // Puts English back because the standard store is shared with tests outside this fixture,
    // whose SetUp does not rewrite it.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

// The language caption names the settings pane where the default changes
// later only once Settings has that pane.
TEST_F(JobSetupSheetModelTest, TheLanguageCaptionNamesTheTranscriptionPaneOnlyOnceItExists)
{
    // Another section being available must not be enough. This check precedes the next
    // registration because availability is kept outside the sheet.
    setSettingsSectionAvailable(u"models"_qs);
    EXPECT_FALSE(sheet.languageCaption().contains(u"Settings"_qs)) << sheet.languageCaption().toStdString();
    setSettingsSectionAvailable(u"transcription"_qs);
    EXPECT_TRUE(sheet.languageCaption().endsWith(u"(Settings → Transcription)."_qs));
}

} // namespace
} // namespace qm
