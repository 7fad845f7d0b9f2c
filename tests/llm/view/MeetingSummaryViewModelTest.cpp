// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/view/MeetingSummaryViewModel.h"

#include "core/FailureCause.h"
#include "core/MenuBarNotifications.h"
#include "core/SettingsSectionRequest.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MLXError.h"
#include "llm/MeetingAssistant.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/media/UserMessageError.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"
#include "llm/HeldGenerations.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

using State = MeetingSummaryViewModel::State;
using test::HeldGenerations;

const QString transcript = u"[Speaker A] We agreed to ship the new release on Friday after the review."_qs;

class MeetingSummaryViewModelTest : public ::testing::Test {
protected:
    void SetUp() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs); }
    void TearDown() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs); }

    // Starts a brief and answers it.
    void finishBrief(const QString& text, const QString& reply)
    {
        assistant.summarize(text, u"Release sync"_qs);
        ASSERT_FALSE(held.calls.empty());
        HeldGenerations::reply(held.calls.back(), reply);
        ASSERT_TRUE(QM_PUMP_UNTIL(sheet.state() == State::Done));
    }
    void failBrief(const std::string& message) { failBrief(std::make_exception_ptr(std::runtime_error(message))); }
    void failBrief(const std::exception_ptr& failure)
    {
        assistant.summarize(transcript, u"Release sync"_qs);
        ASSERT_FALSE(held.calls.empty());
        HeldGenerations::fail(held.calls.back(), failure);
        ASSERT_TRUE(QM_PUMP_UNTIL(sheet.state() == State::Failed));
    }

    InMemoryUserDefaults defaults;
    HeldGenerations held;
    test::FakeSpeechSynthesizerControl speech;
    MeetingAssistant assistant{held.generate(), defaults};
    MeetingSummaryViewModel sheet{assistant, &speech, defaults};
};

// The actions belong to a finished brief only; every state change reaches the view.
TEST_F(MeetingSummaryViewModelTest, CopyAndReadAloudAreOfferedOnlyForAFinishedBrief)
{
    QSignalSpy changed(&sheet, &MeetingSummaryViewModel::changed);
    EXPECT_EQ(sheet.state(), State::Idle);
    EXPECT_FALSE(sheet.showsActions());

    assistant.summarize(transcript, u"Release sync"_qs);
    EXPECT_EQ(sheet.state(), State::Working);
    EXPECT_FALSE(sheet.showsActions());
    EXPECT_GE(changed.count(), 1);

    QGuiApplication::clipboard()->setText(u"before"_qs);
    sheet.copy();
    sheet.toggleReadAloud();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"before"_qs) << "nothing to copy while writing";
    EXPECT_TRUE(speech.calls().isEmpty());

    HeldGenerations::reply(held.calls.back(), u"## Summary\nShip on Friday.\n"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet.state() == State::Done));
    EXPECT_TRUE(sheet.showsActions());
    EXPECT_EQ(sheet.result(), u"## Summary\nShip on Friday."_qs);

    sheet.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"## Summary\nShip on Friday."_qs);

    // A failure takes the actions away again.
    failBrief("engine gone");
    EXPECT_FALSE(sheet.showsActions());
}

// Read aloud reads the brief with no language given; while anything is read
// aloud, also something started elsewhere, the button stops it instead.
TEST_F(MeetingSummaryViewModelTest, ReadAloudTogglesWithAnyReadingAloud)
{
    finishBrief(transcript, u"## Summary\nShip on Friday."_qs);
    EXPECT_EQ(sheet.readAloudTitle(), u"Read aloud"_qs);
    EXPECT_EQ(sheet.readAloudIcon(), u"speaker.wave.2"_qs);

    sheet.toggleReadAloud();
    EXPECT_EQ(speech.calls(), QStringList{u"readAloud.speak(## Summary\nShip on Friday.|)"_qs});
    EXPECT_TRUE(sheet.isSpeaking());
    EXPECT_EQ(sheet.readAloudTitle(), u"Stop"_qs);
    EXPECT_EQ(sheet.readAloudIcon(), u"stop.fill"_qs);
    sheet.toggleReadAloud();
    EXPECT_EQ(speech.calls().last(), u"readAloud.stop"_qs);
    EXPECT_FALSE(sheet.isSpeaking());

    QSignalSpy changed(&sheet, &MeetingSummaryViewModel::changed);
    speech.setSpeaking(true); // the transcript detail's own read aloud
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(sheet.readAloudTitle(), u"Stop"_qs);
    sheet.toggleReadAloud();
    EXPECT_EQ(speech.calls().last(), u"readAloud.stop"_qs);
    EXPECT_EQ(speech.calls().size(), 3);
}

TEST_F(MeetingSummaryViewModelTest, WithoutAReadAloudRouterNothingIsRead)
{
    MeetingSummaryViewModel silent{assistant, nullptr, defaults};
    finishBrief(transcript, u"Brief"_qs);
    EXPECT_FALSE(silent.isSpeaking());
    silent.toggleReadAloud();
    EXPECT_EQ(silent.readAloudTitle(), u"Read aloud"_qs);
}

// Known local-capability messages pass in the interface language; any other
// failure reads as the fallback unless model names are shown.
TEST_F(MeetingSummaryViewModelTest, FailuresReadInWordsForUsers)
{
    const QString busy = keptUserFacingMessages().at(1);
    const QString tooShort = u"Transcript is too short to summarize."_qs;
    const QString fallback = u"The meeting brief could not be created. Try again."_qs;
    struct Case {
        const char* language;
        QString failure;
        bool showModelNames;
        QString shown;
    };
    const Case cases[] = {
        {"en", u"llama_decode returned -3"_qs, false, fallback},
        {"en", u"llama_decode returned -3"_qs, true, u"llama_decode returned -3"_qs},
        {"en", busy, false, busy},
        {"en", tooShort, false, fallback},
        {"ru", u"llama_decode returned -3"_qs, false, u"Не удалось составить сводку встречи. Попробуйте ещё раз."_qs},
        {"es", u"llama_decode returned -3"_qs, false,
         u"No se pudo crear el resumen de la reunión. Vuelve a intentarlo."_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure.toStdString() + " " + c.language);
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(c.language));
        defaults.setBoolean(SettingsKeys::showModelNames.name(), c.showModelNames);
        failBrief(c.failure.toStdString());
        EXPECT_EQ(sheet.failureMessage(), c.shown);
    }
}

// A brief that failed for want of the model says so and offers the pane that
// downloads it, once that pane exists; another failure offers no such way.
TEST_F(MeetingSummaryViewModelTest, AMissingModelOffersTheWayToModelsAndQuality)
{
    QSignalSpy posted(&MenuBarNotifications::shared(), &MenuBarNotifications::ostrelSettingsSection);
    const QString noModel = failureCauseKey(FailureCause::noModel);
    failBrief(noModel.toStdString());
    EXPECT_EQ(sheet.failureMessage(), noModel);
    EXPECT_FALSE(sheet.showsOpenModels()) << "no Models & Quality pane yet";

    setSettingsSectionAvailable(u"models"_qs);
    EXPECT_TRUE(sheet.showsOpenModels());
    sheet.openModels();
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(posted.at(0).at(0).toMap().value(QString::fromLatin1(MenuBarNotifications::sectionKey)),
              QVariant(u"models"_qs));

    failBrief("llama_decode returned -3");
    EXPECT_FALSE(sheet.showsOpenModels());
    sheet.openModels();
    EXPECT_EQ(posted.count(), 1);

    // The engine's error carries the cause: its words need not name it, and
    // a later failure of no cause does not keep it.
    failBrief(std::make_exception_ptr(MLXError(u"Gemma 4 E2B is missing"_qs, FailureCause::noModel)));
    EXPECT_EQ(sheet.failureMessage(), noModel);
    EXPECT_TRUE(sheet.showsOpenModels());
    assistant.summarize(u"  Too short.  "_qs, u"Memo"_qs);
    EXPECT_FALSE(sheet.showsOpenModels());
}

// A failure names its cause in every interface language: the cause an error
// of ours carries, whatever its words say, and the cause the words of another
// part's error name, read where the failure arrives.
TEST_F(MeetingSummaryViewModelTest, AFailureOfAKnownCauseReadsAsThatCause)
{
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const FailureCause cause : allFailureCauses()) {
            SCOPED_TRACE(std::string(language) + " carried " + failureCauseRawValue(cause).toStdString());
            failBrief(std::make_exception_ptr(UserMessageError(u"Не удалось: код 7"_qs, cause)));
            EXPECT_EQ(sheet.failureMessage(), failureCauseText(cause));
        }
        for (const test::FailureCauseCase& cause : test::failureCauseCases()) {
            SCOPED_TRACE(std::string(language) + " in words · " + cause.name);
            failBrief(cause.written(true).toStdString());
            EXPECT_EQ(sheet.failureMessage(), cause.sentence());
        }
        // An error of ours that knows no cause reads as the sheet's own failure.
        failBrief(std::make_exception_ptr(UserMessageError(u"Не удалось: код 7"_qs)));
        EXPECT_EQ(sheet.failureMessage(), localized(u"The meeting brief could not be created. Try again."_qs));
    }
}

// A transcript too short for a brief fails at once, in the same words.
TEST_F(MeetingSummaryViewModelTest, ATooShortTranscriptShowsTheFallbackFailure)
{
    assistant.summarize(u"  Too short.  "_qs, u"Memo"_qs);
    EXPECT_EQ(sheet.state(), State::Failed);
    EXPECT_TRUE(held.calls.empty());
    EXPECT_EQ(sheet.failureMessage(), u"The meeting brief could not be created. Try again."_qs);
}

TEST_F(MeetingSummaryViewModelTest, TheSubtitleIsTheTitleOrWhatABriefHolds)
{
    EXPECT_EQ(sheet.subtitle(), u"Summary · decisions · action items"_qs);
    QSignalSpy changed(&sheet, &MeetingSummaryViewModel::changed);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    EXPECT_GE(changed.count(), 1) << "the texts follow the interface language";
    EXPECT_EQ(sheet.subtitle(), u"Резюме · решения · задачи"_qs);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"es"_qs);
    EXPECT_EQ(sheet.subtitle(), u"Resumen · decisiones · tareas"_qs);
    EXPECT_EQ(sheet.readAloudTitle(), u"Leer en voz alta"_qs);

    assistant.summarize(transcript, u"Release sync.m4a"_qs);
    EXPECT_EQ(sheet.subtitle(), u"Release sync.m4a"_qs);
    assistant.cancel();
    assistant.summarize(transcript, QString());
    EXPECT_EQ(sheet.subtitle(), u"Resumen · decisiones · tareas"_qs);
}

// Only the beginning of a very long transcript goes into the brief, and the
// finished brief says so; a brief of a whole transcript does not.
TEST_F(MeetingSummaryViewModelTest, ABriefOfALongTranscriptSaysItCoversTheBeginningOnly)
{
    finishBrief(QString(100000, u'w'), u"Brief of the start"_qs);
    EXPECT_EQ(held.calls.back().request.prompt.size(), QString(u"TRANSCRIPT:\n\n"_qs).size() + 48000);
    EXPECT_TRUE(sheet.coversBeginningOnly());

    finishBrief(transcript, u"Brief of all"_qs);
    EXPECT_FALSE(sheet.coversBeginningOnly());
}

} // namespace
} // namespace qm
