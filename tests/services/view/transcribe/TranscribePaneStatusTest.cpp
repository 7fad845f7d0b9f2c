// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "services/view/transcribe/TranscribePaneStatus.h"
#include "support/FailureCauseCases.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

const QString technicalNote = u"Loading /home/me/.cache/models/ggml-large-v3.bin"_qs;

class TranscribePaneStatusTest : public ::testing::Test {
protected:
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }
};

TEST_F(TranscribePaneStatusTest, FirstApplicableRuleGivesTheTitle)
{
    const struct {
        const char* name;
        TranscribePaneStatus status;
        QString title;
    } cases[] = {
        {"saving a video without a note", {.videoWorking = true}, u"Downloading video…"_qs},
        {"saving a video shows its note before a busy service",
         {.videoWorking = true, .videoNote = u"Saving 40%"_qs, .busy = true, .progressNote = u"Step"_qs},
         u"Saving 40%"_qs},
        {"busy without a note", {.busy = true}, u"Transcribing…"_qs},
        {"busy with a note", {.busy = true, .progressNote = u"Step 2 of 3"_qs}, u"Step 2 of 3"_qs},
        {"a video note before a progress note",
         {.videoNote = u"Video saved"_qs, .progressNote = u"Done"_qs}, u"Video saved"_qs},
        {"a progress note before the model load", {.loadingModel = true, .progressNote = u"Done"_qs}, u"Done"_qs},
        {"loading a model", {.loadingModel = true}, u"Loading model…"_qs},
        {"a failed download while a model loads", {.videoFailed = true, .loadingModel = true}, u"Loading model…"_qs},
        {"a failed download with empty notes",
         {.videoFailed = true}, u"The video could not be downloaded. Try another format or link."_qs},
        {"idle", {}, u"Drop audio or video here"_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.status.title(), c.title) << c.name;
}

TEST_F(TranscribePaneStatusTest, TechnicalNotesAreMaskedUnlessModelNamesAreShown)
{
    const QString preparing = u"Quillmarsh is preparing the selected local capability…"_qs;
    const QString failed = u"The local task could not be completed. Open Activity or Models & Quality for details."_qs;
    const struct {
        const char* name;
        TranscribePaneStatus status;
        QString title;
    } cases[] = {
        {"running, masked", {.busy = true, .progressNote = technicalNote}, preparing},
        {"failed, masked", {.lastJobFailed = true, .progressNote = technicalNote}, failed},
        {"shown when asked for", {.busy = true, .progressNote = technicalNote, .showModelNames = true}, technicalNote},
        {"a plain note is kept", {.busy = true, .progressNote = u"Transcribing…"_qs}, u"Transcribing…"_qs},
        // Video notes are shown as they are.
        {"video notes are not masked", {.videoNote = technicalNote}, technicalNote},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.status.title(), c.title) << c.name;
}

TEST_F(TranscribePaneStatusTest, TitlesFollowTheInterfaceLanguage)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"es"_qs);
    EXPECT_EQ(TranscribePaneStatus{}.title(), u"Suelta aquí audio o vídeo"_qs);
    EXPECT_EQ((TranscribePaneStatus{.busy = true, .progressNote = u"Transcribing…"_qs}.title()), u"Transcribiendo…"_qs);
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"ru"_qs);
    EXPECT_EQ((TranscribePaneStatus{.lastJobFailed = true, .progressNote = technicalNote}.title()),
              u"Не удалось завершить локальную задачу. Подробности — в разделах «Активность» и «Модели и качество»."_qs);
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

// The notes the failing steps leave around a failure's message: as it is,
// after "Failed: " (a recording, a capture), after "Can't read this media: "
// (a file's preparation).
const char* const failureNoteForms[] = {"%@", "Failed: %@", "Can't read this media: %@"};

// Every known cause reads as its own sentence on the transcribe pane and the
// record pane (both show this status), in each interface language, whatever
// the step put before it. The cause is the one the run kept with its note:
// the same note with no cause is not read for one, and shows as it is.
TEST_F(TranscribePaneStatusTest, AFailureOfAKnownCauseReadsAsTheCausesSentence)
{
    const QString masked =
        u"The local task could not be completed. Open Activity or Models & Quality for details."_qs;
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const test::FailureCauseCase& cause : test::failureCauseCases()) {
            for (const char* form : failureNoteForms) {
                const QString note =
                    formatPlaceholders(localized(QString::fromUtf8(form)), {cause.written(true)});
                SCOPED_TRACE(std::string(language) + " · " + cause.name + " · " + note.toStdString());
                EXPECT_EQ((TranscribePaneStatus{.lastJobFailed = true, .progressNote = note, .failureCause = cause.cause}
                               .title()),
                          cause.sentence());
                EXPECT_EQ((TranscribePaneStatus{.lastJobFailed = true, .progressNote = note}.title()),
                          containsTechnicalDetail(note) ? localized(masked) : note);
            }
        }
    }
}

// The cause the service carried decides, whatever the note's words say: a
// step's own words that name no cause, or a note kept from before.
TEST_F(TranscribePaneStatusTest, ACarriedCauseReadsAsItsSentenceWhateverTheNoteSays)
{
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const FailureCause cause : allFailureCauses()) {
            SCOPED_TRACE(std::string(language) + " · " + failureCauseKey(cause).toStdString());
            const TranscribePaneStatus status{
                .lastJobFailed = true, .progressNote = u"Failed: the step's own words"_qs, .failureCause = cause};
            EXPECT_EQ(status.title(), localized(failureCauseKey(cause)));
        }
    }
}

} // namespace
} // namespace qm
