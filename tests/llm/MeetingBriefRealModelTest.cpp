// SPDX-License-Identifier: GPL-3.0-or-later
// The meeting brief on each real instruction model (the application's
// smallest pinned model when the hub serves it, else SmolLM3-3B turned into
// GGUF, and Granite 3.3 2B Instruct): one transcript each in English, Russian and Spanish, with the
// interface in that language, gets a brief in it made of exactly the
// skeleton's four headings in that language, in their order.
#include "core/settings/SettingsKeys.h"
#include "llm/MLXEngine.h"
#include "llm/MeetingAssistant.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "support/models/PinnedLanguageModel.h"
#include "support/models/RealLanguageModel.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <cstdio>

namespace qm {
namespace {

// Wednesday, Monday and Thursday are named here as well, but Friday is the day everyone agrees on,
// so a brief that mixes up the days can miss the word it is checked for.
const QString englishTranscript =
    u"[Speaker A] Good morning, everyone. Today we need to settle the launch plan for the new mobile app.\n"
    u"[Speaker B] Testing is almost done. The last crash on older phones was fixed yesterday, and QA finishes the "
    u"regression run on Wednesday.\n"
    u"[Speaker C] Marketing needs at least three days with the final screenshots before the store listing goes "
    u"live.\n"
    u"[Speaker D] Support would like the help articles updated before launch, otherwise we will get the same "
    u"questions again.\n"
    u"[Speaker A] Then we launch on Friday the 20th. Does anyone object?\n"
    u"[Speaker B] No objection, as long as QA signs off on Wednesday.\n"
    u"[Speaker C] Fine with me. I will send the screenshots to the agency by Monday.\n"
    u"[Speaker D] I will rewrite the five most read help articles by Thursday.\n"
    u"[Speaker A] Good. Priya will draft the release notes, and I will email the partners about the date. "
    u"We also agreed not to add any new features before the launch. Thank you all."_qs;

// The agreed day stands here as "пятницу", an inflected form. The test therefore looks for the
// stem "пятниц", which any case ending of the word keeps.
const QString russianTranscript =
    u"[Speaker A] Доброе утро. Сегодня обсуждаем запуск новой версии приложения.\n"
    u"[Speaker B] Тестирование закончится в среду, потом исправим последние ошибки.\n"
    u"[Speaker C] Отделу продаж нужны новые скриншоты до понедельника.\n"
    u"[Speaker A] Тогда выпускаем версию в пятницу, двадцатого числа. Все согласны?\n"
    u"[Speaker D] Да, согласна. Я подготовлю заметки к выпуску до четверга.\n"
    u"[Speaker A] Хорошо. Марина напишет пользователям письмо о новых функциях."_qs;

const QString spanishTranscript =
    u"[Speaker A] Buenos días. Hoy tenemos que decidir la fecha de lanzamiento de la nueva versión.\n"
    u"[Speaker B] Las pruebas terminan el miércoles y después corregiremos los últimos errores.\n"
    u"[Speaker C] El equipo de ventas necesita las capturas de pantalla antes del lunes.\n"
    u"[Speaker A] Entonces lanzamos el viernes veinte. ¿Todos de acuerdo?\n"
    u"[Speaker D] Sí, de acuerdo. Yo preparo las notas de la versión antes del jueves.\n"
    u"[Speaker A] Perfecto. Lucía escribirá un correo a los clientes sobre las novedades."_qs;

// The brief's lines that are headings, in order.
QStringList headingsOf(const QString& brief)
{
    // A line counts as a heading of any level when "#" is its very first character, so an extra
    // "### Notes" is collected too and spoils the comparison. Trimming lets "## Summary " with a
    // trailing space still match.
    QStringList headings;
    for (const QString& line : brief.split(u'\n')) {
        if (line.startsWith(u'#'))
            headings << line.trimmed();
    }
    return headings;
}

// The brief without its headings: the model's own words.
QString bodyOf(const QString& brief)
{
    // Uses the same "#" test as headingsOf, so each line falls to exactly one of the two. Without
    // the headings, a brief with the right headings but text in another language can't pass the
    // language check on their account.
    QStringList lines;
    for (const QString& line : brief.split(u'\n')) {
        if (!line.startsWith(u'#'))
            lines << line;
    }
    return lines.join(u'\n');
}

// Counts occurrences, not distinct words: "The plan and the date" against the English list below
// gives 3. The text is lowercased first, so the listed words must be lowercase.
qsizetype wordsAmong(const QString& text, const QStringList& words)
{
    qsizetype count = 0;
    // Splitting at runs of non-letters leaves whole words, so "theory" is not taken for "the", and
    // accented letters stay inside their word.
    for (const QString& word : text.toLower().split(QRegularExpression(u"[^\\p{L}]+"_qs), Qt::SkipEmptyParts))
        count += words.contains(word) ? 1 : 0;
    return count;
}

// One language's input and expectations. The transcript is a pointer to one of the constants
// above, which outlive every case.
struct BriefCase {
    const char* language;
    const QString* transcript;
    // The text is in the language: its words, against English's.
    std::function<bool(const QString&)> inLanguage;
    // Searched for without regard to case, and may be a stem rather than a full word.
    QString friday; // the agreed day, which the brief must carry
    QStringList headings;
};

class MeetingBriefOnARealModel : public ::testing::TestWithParam<test::RealLanguageModelSize> {};

// One engine serves the three languages in turn, as loading happens per model and not per
// language, while each language gets its own settings and assistant.
TEST_P(MeetingBriefOnARealModel, EachLanguageGetsABriefOfExactlyTheFourHeadings)
{
    QM_REAL_LANGUAGE_MODEL(path, GetParam());
    MLXEngine engine(test::realEngineStandingInFor(path, 4096));
    // The Spanish and English checks capture this list by reference, so it must be declared before
    // the cases and live as long as they do.
    const QStringList english{u"the"_qs, u"and"_qs, u"of"_qs, u"will"_qs, u"to"_qs, u"is"_qs};
    const std::vector<BriefCase> cases = {
        {"es", &spanishTranscript,
         [&](const QString& body) {
             // Five Spanish words are the floor, so a body of one or two words can't pass on the
             // ratio alone. Beyond that they must outnumber the English ones more than twice: 9
             // against 4 passes, 8 against 4 does not.
             const qsizetype spanish =
                 wordsAmong(body, {u"el"_qs, u"la"_qs, u"de"_qs, u"que"_qs, u"y"_qs, u"los"_qs, u"las"_qs, u"del"_qs});
             return spanish >= 5 && spanish > 2 * wordsAmong(body, english);
         },
         u"viernes"_qs,
         {u"## Resumen"_qs, u"## Puntos clave"_qs, u"## Decisiones"_qs, u"## Tareas"_qs}},
        {"en", &englishTranscript, [&](const QString& body) { return wordsAmong(body, english) >= 5; }, u"Friday"_qs,
         {u"## Summary"_qs, u"## Key points"_qs, u"## Decisions"_qs, u"## Action items"_qs}},
        {"ru", &russianTranscript,
         [](const QString& body) {
             // Compares letters, not words, which leaves room for a few Latin names: the 8 letters
             // of "Speaker A" need at least 33 Cyrillic ones beside them. An empty body fails,
             // since 0 is not greater than 0.
             return body.count(QRegularExpression(u"\\p{Cyrillic}"_qs))
                    > 4 * body.count(QRegularExpression(u"[A-Za-z]"_qs));
         },
         u"пятниц"_qs,
         {u"## Резюме"_qs, u"## Ключевые моменты"_qs, u"## Решения"_qs, u"## Задачи"_qs}},
    };
    for (const BriefCase& c : cases) {
        // The interface language goes into a store made for this case and handed to the assistant,
        // so no language leaks into the next case or into the process's standard settings.
        InMemoryUserDefaults defaults;
        defaults.setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(c.language));
        // The brief streams to the log as it is written, with its timing.
        QElapsedTimer sinceStart;
        // Stays empty until the first piece arrives, and the log line then prints 0 if none did.
        std::optional<qint64> firstPiece;
        qsizetype shown = 0;
        MeetingAssistant assistant(
            [&](ChatRequest request, std::stop_token stop) {
                // This clock starts when the assistant asks the engine for text, whereas the timer
                // below starts before summarize and so covers the whole job.
                sinceStart.start();
                // Each call brings the whole text so far, so only the part past the last printed
                // length is written: after "## Sum", the text "## Summary" adds "mary".
                request.onToken = [&](const QString& soFar) {
                    if (!firstPiece)
                        firstPiece = sinceStart.elapsed();
                    std::fprintf(stderr, "%s", qPrintable(soFar.mid(shown)));
                    shown = soFar.size();
                };
                return engine.generateChat(std::move(request), std::move(stop));
            },
            defaults);
        QElapsedTimer timer;
        timer.start();
        assistant.summarize(*c.transcript, u"Launch"_qs);
        // The brief is made while the event loop runs, so the test pumps it instead of blocking.
        // The limit is long because a real model writes the text.
        ASSERT_TRUE(QM_PUMP_UNTIL(assistant.state() != MeetingAssistant::State::working, std::chrono::minutes(15)));
        ASSERT_EQ(assistant.state(), MeetingAssistant::State::done) << assistant.failureMessage().toStdString();
        const QString brief = assistant.result();
        std::fprintf(stderr, "\nbrief (%s): %.1f s, first piece after %.1f s\n", c.language,
                     double(timer.elapsed()) / 1000.0, double(firstPiece.value_or(0)) / 1000.0);
        // Joining the headings compares number, wording and order at once, and a mismatch prints
        // both lists in full.
        EXPECT_EQ(headingsOf(brief).join(u" | "_qs).toStdString(), c.headings.join(u" | "_qs).toStdString())
            << c.language;
        // Catches what headingsOf can't see: words before the first heading, or spaces between
        // that heading and its line break.
        EXPECT_TRUE(brief.startsWith(c.headings.first() + u'\n')) << c.language;
        EXPECT_TRUE(c.inLanguage(bodyOf(brief))) << c.language;
        EXPECT_TRUE(brief.contains(c.friday, Qt::CaseInsensitive)) << c.language;
    }
    // The engine is a local object, so its shutdown is waited for here, before it goes out of
    // scope.
    QFuture<void> drained = engine.shutdown();
    ASSERT_TRUE(QM_PUMP_UNTIL(drained.isFinished()));
}

// The instruction models the brief must hold on.
INSTANTIATE_TEST_SUITE_P(MeetingBrief, MeetingBriefOnARealModel,
                         ::testing::Values(test::RealLanguageModelSize::instruction,
                                           test::RealLanguageModelSize::secondInstruction),
                         test::RealLanguageModelCaseName());

} // namespace
} // namespace qm
