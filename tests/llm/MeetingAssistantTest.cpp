// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/MeetingAssistant.h"
#include "llm/MLXError.h"

#include "base/CancellationError.h"
#include "core/UILanguage.h"
#include "core/settings/SettingsKeys.h"
#include "llm/GrammarOverBytes.h"
#include "llm/HeldGenerations.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <deque>

namespace qm {
namespace {

using State = MeetingAssistant::State;
using test::HeldGenerations;

// No model runs here. The generate function taken from held notes each call with its request and
// stop token and leaves it open until the test replies or fails it, so a test decides when and in
// what order answers arrive. The assistant is built from the other two members, so they have to be
// declared before it. Settings written to defaults later are seen by the assistant.
class MeetingAssistantTest : public ::testing::Test {
protected:
    InMemoryUserDefaults defaults;
    HeldGenerations held;
    MeetingAssistant assistant{held.generate(), defaults};
};

TEST_F(MeetingAssistantTest, ShortTranscriptsFailAndLongerOnesStart)
{
    const QString forty(40, u'a');
    // 47 characters as given but 40 once trimmed, and 40 is still too short: the minimum is
    // applied after trimming.
    assistant.summarize(u"\n\n  "_qs + forty + u"  \n"_qs, u"Standup"_qs);
    EXPECT_EQ(assistant.state(), State::failed);
    EXPECT_EQ(assistant.failureMessage(), u"Transcript is too short to summarize."_qs);
    EXPECT_TRUE(held.calls.empty());
    EXPECT_TRUE(assistant.sourceTitle().isEmpty());

    // One character more, 41, is the shortest transcript that starts a brief.
    assistant.summarize(forty + u"b"_qs, u"Standup"_qs);
    EXPECT_EQ(assistant.state(), State::working);
    ASSERT_EQ(held.calls.size(), 1u);
    EXPECT_EQ(held.calls[0].request.prompt, u"TRANSCRIPT:\n\n"_qs + forty + u"b"_qs);
    EXPECT_EQ(held.calls[0].request.model, BuiltinModel::gemma4E2B4Bit);
    EXPECT_TRUE(held.calls[0].request.images.isEmpty());
    // The assistant sets no token limit of its own and leaves thinking to the user's setting.
    EXPECT_FALSE(held.calls[0].request.maxTokens);
    EXPECT_EQ(held.calls[0].request.thinking, ThinkingMode::followSetting);

    // The line breaks around the reply are there to be trimmed; those inside it have to survive.
    HeldGenerations::reply(held.calls[0], u"\n## Summary\nWe met.\n"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(assistant.state() == State::done));
    EXPECT_EQ(assistant.result(), u"## Summary\nWe met."_qs);
    EXPECT_EQ(assistant.sourceTitle(), u"Standup"_qs);
    // Cancelling a finished brief keeps it.
    assistant.cancel();
    EXPECT_EQ(assistant.state(), State::done);
    EXPECT_EQ(assistant.result(), u"## Summary\nWe met."_qs);
}

TEST_F(MeetingAssistantTest, ALongTranscriptSendsItsBeginningAndSaysSo)
{
    // The leading blanks show that trimming comes before the cut: cut first, the prompt would
    // carry two characters fewer.
    QString transcript = u"  "_qs;
    for (int i = 0; i < 100000; ++i)
        transcript += QChar(u'a' + i % 26);
    assistant.summarize(transcript, u"All hands"_qs);
    ASSERT_EQ(held.calls.size(), 1u);
    const QString prompt = held.calls[0].request.prompt;
    EXPECT_TRUE(prompt.startsWith(u"TRANSCRIPT:\n\n"_qs));
    // 13 is the length of the heading line with its colon and two line breaks; the 48,000
    // characters after it are the most that is sent.
    EXPECT_EQ(prompt.size(), 13 + 48000);
    // The letters repeat every 26 places, so a beginning taken from the wrong offset would not
    // match.
    EXPECT_EQ(prompt.mid(13), transcript.trimmed().left(48000));
    EXPECT_TRUE(assistant.coversBeginningOnly());

    // A short transcript afterwards has to clear the flag that the long one set.
    assistant.summarize(QString(100, u'x'), u"Short"_qs);
    EXPECT_FALSE(assistant.coversBeginningOnly());
}

// The minimum and the cut count what a reader sees as characters: an emoji,
// a letter outside the Basic Multilingual Plane or a joined emoji sequence is
// one, whatever its UTF-16 length, and the cut never halves one.
TEST_F(MeetingAssistantTest, TheMinimumAndTheCutCountCharactersNotUTF16Units)
{
    const auto times = [](const QString& piece, int count) { return piece.repeated(count); };
    const QString emoji = u"😀"_qs;               // U+1F600, a surrogate pair
    const QString letter = u"𝔸"_qs;               // U+1D538, a surrogate pair
    const QString family = u"👩\u200d👩\u200d👧"_qs; // one character of eight units
    // One character short of the limit, so whatever follows is the 48,000th and last to be sent.
    const QString longStart = times(u"a"_qs, 47999);
    struct Case {
        const char* name;
        QString transcript;
        bool starts;
        QString sent; // the transcript as the prompt carries it
        bool cut;
    };
    // Counting UTF-16 units would get these wrong: 40 emoji are 80 units and 40 joined sequences
    // are 320, yet both are too short, while 48,000 emoji are 96,000 units and go out whole. At
    // the cut the transcript sent is 47,999 + 2 units with an emoji and 47,999 + 8 with a joined
    // sequence.
    const Case cases[] = {
        {"40 emoji are too short", times(emoji, 40), false, {}, false},
        {"41 emoji start", times(emoji, 41), true, times(emoji, 41), false},
        {"40 letters outside the BMP are too short", u"\n "_qs + times(letter, 40) + u" \n"_qs, false, {}, false},
        {"40 joined emoji sequences are too short", times(family, 40), false, {}, false},
        {"41 joined emoji sequences start", times(family, 41), true, times(family, 41), false},
        {"48,000 emoji are sent whole", times(emoji, 48000), true, times(emoji, 48000), false},
        {"an emoji at the cut is kept whole", longStart + emoji + u"tail"_qs, true, longStart + emoji, true},
        {"a sequence at the cut is kept whole", longStart + family + family, true, longStart + family, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One assistant serves all the cases, so the calls of the case before are dropped to let
        // the count below speak for this one alone.
        held.calls.clear();
        assistant.summarize(c.transcript, u"Talk"_qs);
        if (!c.starts) {
            EXPECT_EQ(assistant.state(), State::failed);
            EXPECT_TRUE(held.calls.empty());
            continue;
        }
        EXPECT_EQ(assistant.state(), State::working);
        ASSERT_EQ(held.calls.size(), 1u);
        const QString prompt = held.calls[0].request.prompt;
        // Compared inside EXPECT_TRUE so that a failure prints the length and not tens of
        // thousands of characters.
        EXPECT_TRUE(prompt == u"TRANSCRIPT:\n\n"_qs + c.sent) << "sent " << prompt.size() - 13 << " units";
        // A surrogate pair cut in half would leave a lone unit, which is not valid UTF-16.
        EXPECT_TRUE(prompt.isValidUtf16());
        EXPECT_EQ(assistant.coversBeginningOnly(), c.cut);
    }
}

TEST_F(MeetingAssistantTest, ASecondBriefCancelsTheFirstWhoseLateAnswerChangesNothing)
{
    assistant.summarize(QString(50, u'a'), u"First"_qs);
    assistant.summarize(QString(50, u'b'), u"Second"_qs);
    ASSERT_EQ(held.calls.size(), 2u);
    // Starting the second brief asks the first generation to stop, but the test answers it all the
    // same, as a generation that had already finished would.
    EXPECT_TRUE(held.calls[0].stop.stop_requested());
    EXPECT_FALSE(held.calls[1].stop.stop_requested());

    HeldGenerations::reply(held.calls[0], u"the first brief"_qs);
    // Lets the late reply arrive, so that the unchanged state below means it was ignored and not
    // merely still queued.
    test::drainMainThread();
    EXPECT_EQ(assistant.state(), State::working);
    EXPECT_EQ(assistant.sourceTitle(), u"Second"_qs);

    // The sentence of an MLXError becomes the failure message word for word.
    HeldGenerations::fail(held.calls[1], std::make_exception_ptr(MLXError(u"The local AI model is not loaded."_qs)));
    ASSERT_TRUE(QM_PUMP_UNTIL(assistant.state() == State::failed));
    EXPECT_EQ(assistant.failureMessage(), u"The local AI model is not loaded."_qs);

    // Cancel while working goes back to idle, and the cancelled reply is dropped.
    assistant.summarize(QString(50, u'c'), u"Third"_qs);
    assistant.cancel();
    EXPECT_EQ(assistant.state(), State::idle);
    // The state is idle before the cancelled generation ends, and its CancellationError must not
    // turn that into a failure.
    HeldGenerations::fail(held.calls[2], std::make_exception_ptr(CancellationError()));
    test::drainMainThread();
    EXPECT_EQ(assistant.state(), State::idle);
}

TEST_F(MeetingAssistantTest, TheBriefIsWrittenInTheInterfaceLanguage)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {u"es"_qs, u"Spanish"_qs}, {u"ru"_qs, u"Russian"_qs}, {u"en"_qs, u"English"_qs}};
    for (const auto& [setting, name] : cases) {
        // Written to the store the assistant already holds, so the language is read anew each time
        // it is asked for.
        SettingsKeys::uiLanguageRaw.write(defaults, setting);
        EXPECT_EQ(assistant.briefLanguageName(), name);
        EXPECT_TRUE(assistant.systemPrompt().contains(u"Produce a concise brief in "_qs + name
                                                      + u". Output ONLY this Markdown skeleton"_qs));
    }
    SettingsKeys::uiLanguageRaw.write(defaults, u"system"_qs);
    // French as the system's language gives a brief in English, which is the fallback here.
    UILanguage::overrideSystemLocale(QLocale(QLocale::French));
    EXPECT_EQ(assistant.briefLanguageName(), u"English"_qs);
    // The override is static and not part of the fixture, so it is lifted here to keep it out of
    // the tests that follow.
    UILanguage::overrideSystemLocale(std::nullopt);

    const QString prompt = assistant.systemPrompt();
    EXPECT_TRUE(prompt.endsWith(u"Keep it tight — this is a brief, not a retelling."_qs));
    // The line breaks on both sides require each heading to stand alone on its line, not merely to
    // be mentioned in a sentence.
    for (const char* heading : {"\n## Summary\n", "\n## Key points\n", "\n## Decisions\n", "\n## Action items\n"})
        EXPECT_TRUE(prompt.contains(QString::fromUtf8(heading))) << heading;
}

// A brief of the four sections under the given headings.
QString briefUnder(const QStringList& headings, const QStringList& sections)
{
    // Each part is a heading line with its section below, and a blank line separates the parts. A
    // section missing from the list is written as empty text, since value() gives an empty string
    // past the end.
    QStringList parts;
    for (qsizetype index = 0; index < headings.size(); ++index)
        parts << u"## "_qs + headings[index] + u'\n' + sections.value(index);
    return parts.join(u"\n\n"_qs);
}

// The brief's grammar, read by llama.cpp's own grammar sampler, holds the
// skeleton's four headings in the brief's language and their order, and
// nothing else: what the prompt invites in each language can be written
// under them, a brief that drops, reorders, renames or adds a section cannot.
TEST_F(MeetingAssistantTest, TheGrammarHoldsTheFourHeadingsInOrderAndLeavesTheTextUnderThemFree)
{
    const QStringList english{u"Summary"_qs, u"Key points"_qs, u"Decisions"_qs, u"Action items"_qs};
    const QStringList russian{u"Резюме"_qs, u"Ключевые моменты"_qs, u"Решения"_qs, u"Задачи"_qs};
    const QStringList spanish{u"Resumen"_qs, u"Puntos clave"_qs, u"Decisiones"_qs, u"Tareas"_qs};
    const QString russianSummary = u"Команда обсудила выпуск версии 2.4 и сроки тестирования."_qs;
    const QString russianPoints = u"- Тестирование почти завершено\n- Сбой на старых телефонах исправлен"_qs;
    const QString russianActions = u"- Speaker B — подготовить заметки к выпуску — до пятницы"_qs;
    // "None" in English is allowed under a Russian heading: the grammar fixes the headings and not
    // the language of the text below them.
    const QStringList russianBrief{russianSummary, russianPoints, u"- None"_qs, russianActions};
    const QStringList spanishBrief{u"Se habló del lanzamiento de la versión 2.4. El equipo acordó la fecha."_qs,
                                   u"- Las pruebas casi terminan"_qs, u"- Lanzar el martes"_qs, u"- None"_qs};
    const QStringList englishBrief{u"The team planned the 2.4 release."_qs, u"- Testing is almost done"_qs,
                                   u"- Ship on Tuesday"_qs, u"- Speaker A — write the notes — Friday"_qs};
    const QString englishText = briefUnder(english, englishBrief);
    struct Case {
        const char* name;
        QString language;
        QString text;
        bool produced;
    };
    // The refused texts are built from the same sections as the accepted ones, each with a single
    // departure, such as two headings swapped or one left in English, so a refusal points to that
    // departure. The accepted ones vary what may vary: numbered or starred items, plain
    // paragraphs, blank lines after headings and a final line break.
    const Case cases[] = {
        {"a Russian brief with no decisions", u"ru"_qs,
         briefUnder(russian, {russianSummary, russianPoints, u"- None"_qs, u"- Нет"_qs}), true},
        {"a Russian action item owned by the transcript's speaker label", u"ru"_qs, briefUnder(russian, russianBrief),
         true},
        {"a Spanish summary opening with any word", u"es"_qs, briefUnder(spanish, spanishBrief), true},
        {"an English brief", u"en"_qs, englishText, true},
        {"blank lines after the headings, a paragraph of points and a final line break", u"en"_qs,
         u"## Summary\n\nWe met.\nIt went well.\n\n## Key points\n\nTesting is done; #2 is fixed.\n\n"
         u"## Decisions\n\n1. Ship on Tuesday\n\n## Action items\n\n* None\n"_qs,
         true},
        {"a Russian brief under the English headings", u"ru"_qs, briefUnder(english, russianBrief), false},
        {"a Spanish brief under the English headings", u"es"_qs, briefUnder(english, spanishBrief), false},
        {"an English brief under the Russian headings", u"en"_qs, briefUnder(russian, englishBrief), false},
        {"one heading left in English", u"es"_qs,
         briefUnder({spanish[0], spanish[1], spanish[2], english[3]}, spanishBrief), false},
        {"the headings out of order", u"en"_qs,
         briefUnder({english[0], english[2], english[1], english[3]}, englishBrief), false},
        {"a heading missing", u"ru"_qs,
         briefUnder({russian[0], russian[1], russian[3]}, {russianSummary, russianPoints, russianActions}), false},
        {"a section of its own", u"en"_qs, englishText + u"\n\n## Risks\n- Older phones"_qs, false},
        {"a subheading under a heading", u"en"_qs, englishText + u"\n### Details\n- More"_qs, false},
        {"a preface", u"en"_qs, u"Here is the brief:\n\n"_qs + englishText, false},
        {"a heading repeated", u"en"_qs, englishText + u"\n\n## Action items\n- More"_qs, false},
        {"an empty section", u"es"_qs,
         briefUnder(spanish, {spanishBrief[0], spanishBrief[1], QString(), spanishBrief[3]}), false},
    };
    const test::GrammarOverBytes reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The grammar is made for the language set when the brief starts, so the setting has to be
        // written before summarize is called.
        SettingsKeys::uiLanguageRaw.write(defaults, c.language);
        held.calls.clear();
        // The transcript is filler just long enough to start a brief; only the grammar of the
        // resulting request matters.
        assistant.summarize(QString(50, u'a'), u"Standup"_qs);
        ASSERT_EQ(held.calls.size(), 1u);
        // The text is never given to the assistant as a reply. The reader is asked whether the
        // request's grammar could yield exactly this text, from its first character to its last.
        EXPECT_EQ(reader.produces(held.calls[0].request.grammar, c.text), c.produced) << c.text.toStdString();
    }
}

} // namespace
} // namespace qm
