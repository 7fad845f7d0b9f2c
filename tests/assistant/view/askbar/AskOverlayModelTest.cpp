// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/askbar/AskOverlayModel.h"

#include "assistant/askbar/answer/AskBarViewModel.h"
#include "assistant/askbar/answer/MemoryAskBarSurroundings.h"
#include "assistant/askbar/answer/ScriptedAskEngine.h"
#include "base/WorkPool.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MLXError.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Checks the overlay model's texts, visibility and actions over in-memory surroundings, a scripted
// engine and defaults of its own. The tests write into around or defaults and read the overlay's
// getters straight back; those about answers script the engine, submit a question and pump until
// the model stops thinking. The interface language lives in the process-wide standard defaults, so
// a test that changes it has to put it back for the English texts expected elsewhere. noContext is
// the line for nothing usable, and also the start of the lines that explain a skipped source.
const QString noContext = u"Context: none — turn on Listen to ask about what is playing"_qs;

struct Overlay {
    ScriptedAskEngine engine;
    MemoryAskBarSurroundings around;
    InMemoryUserDefaults defaults;
    WorkPool work;
    AskBarViewModel model{{&around, &defaults, engine.asker(), &work}};
    // Declared last, so it is destroyed before the model it was given in the constructor.
    AskOverlayModel overlay;

    Overlay() { overlay.setViewModel(&model); }
};

TrackedSource source(TrackedSource::Status status, const QString& transcript, const QString& title = u"Talk"_qs)
{
    TrackedSource tracked;
    tracked.id = QUuid::createUuid();
    tracked.title = title;
    tracked.transcript = transcript;
    tracked.status = status;
    return tracked;
}

TEST(AskOverlayModelTest, TheContextLineSaysWhatTheNextQuestionIsAbout)
{
    // Sixty T and twenty x make 80 characters. The line keeps the first 60, so an x in it would
    // mean that the cut came too late.
    const QString longTitle = QString(u"T"_qs).repeated(60) + QString(u"x"_qs).repeated(20);
    const struct {
        const char* name;
        // A source is named when it is ready, has a transcript and the library is on. Otherwise
        // the line ends with the reason it was skipped, also after recent audio.
        std::optional<TrackedSource> active;
        bool useLibrary;
        bool listening;
        // Without heard text the seconds count for nothing: 120 seconds of listening with an empty
        // string still gives noContext.
        QString heard;
        // Time is cut down, not rounded: 59.9 reads as 59 s, whole minutes start at 60, and 179
        // reads as 2 min.
        double seconds;
        QString line;
    } cases[] = {
        {"nothing", std::nullopt, true, false, {}, 0, noContext},
        {"a ready source", source(TrackedSource::Status::ready, u"text"_qs), true, false, {}, 0,
         u"Context: source · Talk"_qs},
        {"a long title", source(TrackedSource::Status::ready, u"text"_qs, longTitle), true, false, {}, 0,
         u"Context: source · "_qs + longTitle.left(60)},
        {"a source without transcript", source(TrackedSource::Status::ready, {}), true, false, {}, 0,
         noContext + u" · source skipped (transcript not ready)"_qs},
        {"the library off", source(TrackedSource::Status::ready, u"text"_qs), false, false, {}, 0,
         noContext + u" · source skipped (Use the Source Library is off)"_qs},
        {"59 seconds heard", std::nullopt, true, true, u"words"_qs, 59.9, u"Context: Mic · 59 s of recent audio"_qs},
        {"60 seconds heard", std::nullopt, true, true, u"words"_qs, 60, u"Context: Mic · 1 min of recent audio"_qs},
        {"179 seconds heard", std::nullopt, true, true, u"words"_qs, 179, u"Context: Mic · 2 min of recent audio"_qs},
        {"listening, nothing transcribed", std::nullopt, true, true, {}, 120, noContext},
        {"listening past a skipped source", source(TrackedSource::Status::fetching, u"text"_qs), true, true,
         u"words"_qs, 5, u"Context: Mic · 5 s of recent audio · source skipped (transcript not ready)"_qs},
    };
    for (const auto& state : cases) {
        SCOPED_TRACE(state.name);
        Overlay view;
        view.defaults.setBoolean(SettingsKeys::listenUseLibrary.name(), state.useLibrary);
        view.around.active = state.active;
        view.around.listen = {state.listening, u"Mic"_qs, state.heard, state.seconds};
        EXPECT_EQ(view.overlay.contextLine(), state.line);
    }
}

TEST(AskOverlayModelTest, TheDownloadLineNamesTheRoleUnlessModelNamesAreShown)
{
    const struct {
        // The percentage is cut down too, so 0.999 reads 99% and an unfinished download does not
        // claim 100%. A missing fraction and NaN both drop the number and leave the name alone.
        std::optional<double> fraction;
        bool names;
        QString text;
    } cases[] = {
        {0.42, false, u"Local AI · 42%"_qs},
        {0.999, false, u"Local AI · 99%"_qs},
        {std::nullopt, false, u"Local AI"_qs},
        {std::nan(""), false, u"Local AI"_qs},
        {0.5, true, u"Gemma 4 · 50%"_qs},
    };
    for (const auto& download : cases) {
        Overlay view;
        view.defaults.setBoolean(SettingsKeys::showModelNames.name(), download.names);
        view.around.download = AskBarSurroundings::Download{u"Gemma 4"_qs, u"Local AI"_qs, download.fraction};
        // The download counts as present even when its fraction is missing or NaN.
        EXPECT_TRUE(view.overlay.hasDownload());
        EXPECT_EQ(view.overlay.downloadStatusText(), download.text);
    }
}

TEST(AskOverlayModelTest, NoticesHideTechnicalWordingAndCloseWhenDismissed)
{
    Overlay view;
    QSignalSpy texts(&view.overlay, &AskOverlayModel::textsChanged);
    view.around.listen.lastError = CausedFailure{u"Failed to load ggml-large-v3.bin from /opt/models"_qs};
    view.around.update();
    // Only the fact of a signal is checked, since one update may send several.
    EXPECT_GT(texts.count(), 0);
    EXPECT_TRUE(view.overlay.showsListenError());
    EXPECT_EQ(view.overlay.listenErrorText(), u"Speech model could not be prepared."_qs);
    view.defaults.setBoolean(SettingsKeys::showModelNames.name(), true);
    // The stored failure has not changed, only the setting. The text is worked out on reading, so
    // the full wording comes back without a new error.
    EXPECT_EQ(view.overlay.listenErrorText(), u"Failed to load ggml-large-v3.bin from /opt/models"_qs);
    view.around.listen.isListening = true;
    EXPECT_FALSE(view.overlay.showsListenError());
    // Listening hides the notice by itself. It is switched off again so that the last check
    // depends on the dismissal.
    view.around.listen.isListening = false;
    view.overlay.dismissListenError();
    EXPECT_FALSE(view.overlay.showsListenError());

    view.model.pingEngine();
    // The result of the engine check arrives through the main thread, so pingStatus is read after
    // the drain.
    drainMainThread();
    EXPECT_FALSE(view.model.pingStatus().isEmpty());
    view.overlay.dismissEngineCheck();
    EXPECT_EQ(view.model.pingStatus(), QString());
}

TEST(AskOverlayModelTest, AnAnswerErrorShowsDetailOnlyWhenModelNamesAreShown)
{
    for (const bool names : {false, true}) {
        Overlay view;
        view.defaults.setBoolean(SettingsKeys::showModelNames.name(), names);
        // The fifth entry of a reply is the exception that the request fails with; the text and
        // citations stay empty.
        view.engine.script(u"q"_qs, {{}, {}, {}, {}, std::make_exception_ptr(LLMQuery::LLMError(u"mlx: out of tokens"_qs))});
        view.model.setQuestion(u"q"_qs);
        view.model.submit();
        ASSERT_TRUE(pumpUntil([&] { return !view.model.isThinking(); }));
        EXPECT_EQ(view.overlay.shownError(), names ? u"mlx: out of tokens"_qs
                                                   : u"Local AI needs attention. Open Models & Quality to repair it."_qs);
    }
}

// The engine's error carries the cause, so the answer area names it in the
// interface language whatever words the error has (here another language's).
// With model names shown the engine's own words are shown instead, unless it
// had none.
TEST(AskOverlayModelTest, AnAnswerErrorOfAKnownCauseReadsAsThatCause)
{
    for (const char* language : interfaceLanguages) {
        // cause.sentence() takes no language and answers in the current one, so the scope has to
        // last until the comparison.
        const InterfaceLanguageScope scope(language);
        for (const FailureCauseCase& cause : failureCauseCases()) {
            for (const QString& words : {u"Die Antwort fehlt."_qs, QString()}) {
                for (const bool names : {false, true}) {
                    SCOPED_TRACE(std::string(language) + " · " + cause.name + " · " + words.toStdString()
                                 + (names ? " · names shown" : ""));
                    // A fresh overlay for each combination keeps the error of one round from
                    // satisfying the next.
                    Overlay view;
                    view.defaults.setBoolean(SettingsKeys::showModelNames.name(), names);
                    view.engine.script(u"q"_qs, {{}, {}, {}, {}, std::make_exception_ptr(MLXError(words, cause.cause))});
                    view.model.setQuestion(u"q"_qs);
                    view.model.submit();
                    ASSERT_TRUE(pumpUntil([&] { return !view.model.isThinking(); }));
                    EXPECT_EQ(view.overlay.shownError(), names && !words.isEmpty() ? words : cause.sentence());
                }
            }
        }
    }
}

// Listen's refusal names the cause the session carried, whatever its words;
// with model names shown the session's own words are shown instead. A
// refusal of no known cause keeps its own text.
TEST(AskOverlayModelTest, AListenErrorOfAKnownCauseReadsAsThatCause)
{
    // These words stay Russian in every round, so a text that follows the interface language can
    // only come from the cause.
    const QString words = u"Сбой записи: ошибка 7"_qs;
    for (const char* language : interfaceLanguages) {
        const InterfaceLanguageScope scope(language);
        for (const FailureCauseCase& cause : failureCauseCases()) {
            SCOPED_TRACE(std::string(language) + " · " + cause.name);
            Overlay view;
            view.around.listen.lastError = CausedFailure{words, cause.cause};
            view.around.update();
            EXPECT_EQ(view.overlay.listenErrorText(), cause.sentence());
            view.defaults.setBoolean(SettingsKeys::showModelNames.name(), true);
            EXPECT_EQ(view.overlay.listenErrorText(), words);
        }
    }
    // This failure carries no cause and its words are not technical, so they pass through
    // unchanged even with model names hidden. The message with a file name and path in the notices
    // test is replaced under the same setting.
    Overlay view;
    view.around.listen.lastError = CausedFailure{u"No speech was recognized."_qs};
    EXPECT_EQ(view.overlay.listenErrorText(), u"No speech was recognized."_qs);
}

TEST(AskOverlayModelTest, TheAnswerAreaActionsReachTheFlowSpeechAndClipboard)
{
    Overlay view;
    EXPECT_TRUE(view.overlay.isIdle());
    // Index 1 is the second suggestion. The English text holds only while the standard defaults
    // are set to English.
    EXPECT_EQ(view.overlay.suggestions().value(1), u"Summarize the last five minutes"_qs);
    view.defaults.setBoolean(SettingsKeys::speakAskAnswers.name(), false);
    // The reply is scripted under the suggestion's exact text, because that text is what
    // askSuggestion submits as the question.
    view.engine.script(u"Summarize the last five minutes"_qs,
                       {{}, u"They argued [QM-CIT:c1]."_qs, {AssistantRAGCitation{u"c1"_qs}}, 3});
    view.overlay.askSuggestion(view.overlay.suggestions().value(1));
    EXPECT_EQ(view.model.question(), u"Summarize the last five minutes"_qs);
    // The panel stops being idle as soon as the question is submitted, before any answer has been
    // waited for.
    EXPECT_FALSE(view.overlay.isIdle());
    ASSERT_TRUE(pumpUntil([&] { return !view.model.isThinking(); }));

    view.overlay.toggleReadAloud();
    // The citation marker goes together with the space before it: "They argued [QM-CIT:c1]." is
    // spoken as "They argued." The list holding one entry also shows that the answer was not read
    // out before the toggle.
    EXPECT_EQ(view.around.spoken, QStringList{u"They argued."_qs});
    // Set by hand, so that the same action now finds speech running and stops it instead of
    // speaking again.
    view.around.speaking = true;
    view.overlay.toggleReadAloud();
    EXPECT_EQ(view.around.stopCount, 1);

    view.overlay.copyAnswer();
    // The copied text loses its marker in the same way as the spoken one.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"They argued."_qs);

    view.overlay.toggleListening();
    EXPECT_EQ(view.around.toggleCount, 1);
}

TEST(AskOverlayModelTest, TheMacWordingNamesThisComputerInEveryLanguage)
{
    const struct {
        const char* language;
        QString idle;
        QString listening;
        QString hint;
    } cases[] = {
        {"en", u"Let the assistant hear this computer (system audio / mic)"_qs, u"Stop hearing this computer"_qs,
         u"Ctrl+Alt+Shift+L — listen to this computer"_qs},
        {"ru", u"Разрешить ассистенту слышать этот компьютер (системный звук / микрофон)"_qs,
         u"Перестать слушать этот компьютер"_qs, u"Ctrl+Alt+Shift+L — слушать этот компьютер"_qs},
        {"es", u"Permitir que el asistente escuche este ordenador (audio del sistema / micrófono)"_qs,
         u"Dejar de escuchar este ordenador"_qs, u"Ctrl+Alt+Mayús+L: escuchar este ordenador"_qs},
    };
    for (const auto& language : cases) {
        SCOPED_TRACE(language.language);
        // The language is read from the standard defaults, not from view.defaults, and is set
        // before the overlay is built.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language.language));
        Overlay view;
        EXPECT_EQ(view.overlay.listenPillTooltip(), language.idle);
        // No update call is needed here, because the tooltip reads the listening state at the
        // moment it is asked.
        view.around.listen.isListening = true;
        EXPECT_EQ(view.overlay.listenPillTooltip(), language.listening);
        EXPECT_EQ(view.overlay.listenHint(), language.hint);
    }
    // The checks in the loop do not stop the test when they fail, so English is put back even
    // after a wrong text.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

} // namespace
} // namespace qm::test
