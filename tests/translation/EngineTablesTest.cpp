// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's pure rules as tables: descriptors, scripts, budgets and
// windows, labels and cuts, merges, the throttle and the Latin-run masking.
#include "translation/engine/BookContextBox.h"
#include "translation/engine/EngineError.h"
#include "translation/engine/EngineServices.h"
#include "translation/engine/LatinTokens.h"
#include "translation/engine/ModelNames.h"
#include "translation/engine/ScriptClass.h"
#include "translation/engine/StreamFrame.h"
#include "translation/engine/Style.h"
#include "translation/engine/TextChunking.h"
#include "translation/engine/ThrottleGate.h"
#include "translation/engine/TokenBudgets.h"
#include "translation/engine/TranslationResumeStore.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/LoggedText.h"
#include "translation/FakeEngine.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace TranslationEngine;
using Kind = Server::Kind;

// Checks the engine's rules that need no model, mostly as tables of inputs and exact results
// placed at the edges where a rule changes its answer. Rules that take everything as arguments are
// called directly. bookNumCtx also reads the machine and, for the built-in engine, a stored
// setting, so those tests install a FixedResourceProbe through ScopedEngineServices first and
// change its readings between calls. httpServer only describes a server for them; no request is
// sent to its address.
Server httpServer(const QString& model, Kind kind = Kind::ollama)
{
    Server server;
    server.kind = kind;
    server.baseURL = QUrl(u"http://127.0.0.1:11434"_qs);
    server.model = model;
    return server;
}

// Takes a unit of any length, such as "1.", where QString's own fill constructor repeats a single
// character. A count of zero gives an empty text.
QString repeated(const QString& unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

TEST(TranslationEngineTypesTest, BuiltInDescriptorTrimsAndFallsBackButNeverMaps)
{
    // A null name and one of white space alone both count as no name and get the default model.
    for (const QString& blank : {QString(), u" \t\n "_qs})
        EXPECT_EQ(builtInServer(blank).model, u"gemma4-e2b-4bit"_qs);
    // A name that is not known is trimmed and otherwise kept, not replaced by a known model.
    const Server server = builtInServer(u"\tqwen3-made-up \n"_qs);
    EXPECT_EQ(server.model, u"qwen3-made-up"_qs);
    EXPECT_EQ(server.kind, Kind::builtInMLX);
    EXPECT_EQ(server.baseURL.toString(), u"quillmarsh-mlx://in-process"_qs);
    EXPECT_EQ(server.label, u"Built-in MLX engine"_qs);
    EXPECT_FALSE(server.modelFamily);
    EXPECT_TRUE(server.capabilities.empty());
}

TEST(TranslationEngineTypesTest, RawValuesAreExact)
{
    EXPECT_EQ(Server::kindFromRawValue(u"openAICompatible"), Kind::openAICompatible);
    // Raw values are matched with their case: one wrong capital gives no value, not a near match.
    EXPECT_FALSE(Server::kindFromRawValue(u"OpenAICompatible"));
    EXPECT_EQ(styleFromRawValue(u"natural"), Style::natural);
    EXPECT_FALSE(styleFromRawValue(u"Natural"));
    // The comparison covers the order as well, not only which styles are present.
    EXPECT_EQ(allStyles(), (std::vector<Style>{Style::literary, Style::natural, Style::literal}));
    EXPECT_EQ(rawValue(Style::literal), u"literal"_qs);
    const EngineError error(u"M"_qs, EngineError::Kind::outputLimit);
    EXPECT_STREQ(error.what(), "M");
    // The frames differ only in their third field, so equality has to take it into account.
    EXPECT_NE((StreamFrame{u"a"_qs, {}, std::nullopt, false}), (StreamFrame{u"a"_qs, {}, u"length"_qs, false}));
}

TEST(TranslationEngineTypesTest, ScriptClassesAtTheRangeEdges)
{
    // Pairs on both sides of a range edge catch a bound that is off by one: 0x00BF has no class
    // and 0x00C0 is Latin. The ranges are coarse: the multiplication sign 0x00D7 lies within the
    // Latin one, and the Hebrew letter 0x05D0 falls under arabic. Digits and punctuation have no
    // class.
    const std::vector<std::pair<char32_t, std::optional<ScriptClass>>> cases = {
        {0x00BF, std::nullopt},         {0x00C0, ScriptClass::latin},  {0x00D7, ScriptClass::latin},
        {0x0250, std::nullopt},         {0x0451, ScriptClass::cyrillic}, {0x05D0, ScriptClass::arabic},
        {0x0627, ScriptClass::arabic},  {0x3041, ScriptClass::cjk},    {0x30A2, ScriptClass::cjk},
        {0x3100, std::nullopt},         {0xD55C, ScriptClass::hangul}, {0xD7B0, std::nullopt},
        {U'7', std::nullopt},           {U'!', std::nullopt},          {U'z', ScriptClass::latin},
    };
    for (const auto& [scalar, expected] : cases)
        EXPECT_EQ(scriptClassOfScalar(scalar), expected) << std::hex << unsigned(scalar);
}

TEST(TranslationEngineBudgetsTest, BuiltInWindowFollowsTheStoredSizeAndTheMachine)
{
    // Stored size, constrained machine, expected window. Zero or less means nothing is stored and
    // gives 16384; other sizes are held between 2048 and 65536. A constrained machine gets half,
    // but not below 2048: 3000 would give 1500 and becomes 2048.
    const std::vector<std::tuple<qint64, bool, int>> cases = {
        {0, false, 16384},     {-5, false, 16384},   {1, false, 2048},      {3000, false, 3000},
        {100000, false, 65536}, {16384, true, 8192}, {3000, true, 2048},    {2048, true, 2048},
        {65536, true, 32768},
    };
    for (const auto& [stored, constrained, expected] : cases)
        EXPECT_EQ(builtInContextWindow(stored, constrained), expected) << stored << " " << constrained;

    // Through the stored setting and the probe; never beyond the engine's context.
    test::FixedResourceProbe probe;
    EngineServices services;
    // The services hold the probe's address, so a reading changed below counts at the next call
    // without a new installation. The probe has to outlive the scope.
    services.resources = &probe;
    ScopedEngineServices scope(services);
    SettingsKeys::adaptiveContextTokens.write(UserDefaults::standard(), 0);
    EXPECT_EQ(bookNumCtx(builtInServer({})), 16384);
    probe.readings.lowPowerMode = true;
    EXPECT_EQ(bookNumCtx(builtInServer({})), 8192);
    probe.readings.lowPowerMode = false;
    // A critical thermal state halves the window by itself, with low power mode off again; the
    // fair state further down does not.
    probe.readings.thermalState = SystemResourceReadings::ThermalState::critical;
    EXPECT_EQ(bookNumCtx(builtInServer({})), 8192);
    probe.readings.thermalState = SystemResourceReadings::ThermalState::fair;
    SettingsKeys::adaptiveContextTokens.write(UserDefaults::standard(), 100000);
    // The stored 100000 would be held to 65536 by the rule above, but here the engine's own
    // context ends it at 32768.
    EXPECT_EQ(bookNumCtx(builtInServer({})), 32768);
}

TEST(TranslationEngineBudgetsTest, HttpWindowFitsHalfTheMemoryAndIsLogged)
{
    test::FixedResourceProbe probe;
    EngineServices services;
    services.resources = &probe;
    ScopedEngineServices scope(services);
    // Model, memory in GB, expected window. "mistral" names no size and counts as 8.0 GB: half of
    // 16 GB leaves nothing beside it, so the window drops to 2048, half of 24 GB leaves 4 GB for
    // 16384, and half of 32 GB leaves 8 GB for 32768. Spare memory alone does not decide: 18.5 GB
    // beside the 70b model gives only 16384.
    const std::vector<std::tuple<QString, quint64, int>> cases = {
        {u"qwen3:8b"_qs, 16, 32768},   {u"mistral"_qs, 16, 2048},     {u"mistral"_qs, 24, 16384},
        {u"mistral"_qs, 32, 32768},    {u"gemma3:27b"_qs, 32, 2048},  {u"gemma3:27b"_qs, 64, 32768},
        {u"llama3:70b"_qs, 128, 16384},
    };
    for (const auto& [model, gib, expected] : cases) {
        // The shift by 30 turns gigabytes into the bytes the probe reports.
        probe.readings.physicalMemoryBytes = gib << 30;
        EXPECT_EQ(bookNumCtx(httpServer(model)), expected) << model.toStdString() << " " << gib;
    }
    // The loop leaves 128 GB in the probe, and the log lines below are for 16 GB.
    probe.readings.physicalMemoryBytes = 16ull << 30;
    bookNumCtx(httpServer(u"qwen3:8b"_qs));
    bookNumCtx(httpServer(u"mistral"_qs));
    const QString log = test::loggedLines();
    EXPECT_TRUE(log.contains(u"bookNumCtx: model=qwen3:8b weights=5.2GB ram=16GB safe=true → num_ctx=32768"_qs));
    EXPECT_TRUE(log.contains(u"bookNumCtx: model=mistral weights=8.0GB ram=16GB safe=false → num_ctx=2048"_qs));

    // The size in the name times 0.65: 7 gives 4.55, 1.5 gives 0.975 and 70 gives 45.5, with a
    // capital B read as well. Without a number, as in "mini", the estimate is 8.0.
    const std::vector<std::pair<QString, double>> weights = {
        {u"qwen2.5:7b"_qs, 4.55}, {u"deepseek-r1:1.5b"_qs, 0.975}, {u"Llama3:70B"_qs, 45.5}, {u"phi3:mini"_qs, 8.0}};
    // The products are not exact in binary, so they are compared with a small tolerance.
    for (const auto& [name, expected] : weights)
        EXPECT_NEAR(estimateWeightsGB(name), expected, 1e-9) << name.toStdString();
    // A first argument of zero gives no window at all, not the largest one.
    EXPECT_FALSE(fitContextWindow(0, 16));
}

TEST(TranslationEngineBudgetsTest, LanguagesScriptsAndEstimates)
{
    EXPECT_EQ(languageName(u"uk"_qs), u"Ukrainian"_qs);
    // A code without a name in the table is shown in capitals. The lookup minds the case, so "EN"
    // is not found either and comes back as it is.
    EXPECT_EQ(languageName(u"sv"_qs), u"SV"_qs);
    EXPECT_EQ(languageName(u"EN"_qs), u"EN"_qs);

    EXPECT_TRUE(isLatinScript(u"Sv"_qs, QString()));
    // A named language decides by itself; the English words do not count against it.
    EXPECT_FALSE(isLatinScript(u"ru"_qs, u"plain english words here"_qs));
    EXPECT_TRUE(isLatinScript(u"auto"_qs, QString()));
    // With "auto" the letters decide, but 15 are too few to judge and the answer stays Latin, as
    // it does for an empty text. In the next case 5 Latin letters among 35 are too small a share.
    EXPECT_TRUE(isLatinScript(u"auto"_qs, repeated(u"ж"_qs, 15)));
    EXPECT_FALSE(isLatinScript(u"auto"_qs, repeated(u"ж"_qs, 30) + u"abcde"_qs));
    EXPECT_FALSE(isLatinScript(std::nullopt, repeated(u"é"_qs, 25))); // letters, not Latin

    // The budget comes to 0.3 tokens a character here and 0.5 for Japanese, with fractions
    // dropped: 4 characters give 1.2 and so 1, while 3 give 0.9 and so 0. A caller has to expect
    // zero for a very short text.
    EXPECT_EQ(outputTokenBudget(repeated(u"a"_qs, 1000), u"de"_qs), 300);
    EXPECT_EQ(outputTokenBudget(repeated(u"a"_qs, 1000), u"ja"_qs), 500);
    EXPECT_EQ(outputTokenBudget(u"abcd"_qs, u"en"_qs), 1);
    EXPECT_EQ(outputTokenBudget(u"abc"_qs, u"en"_qs), 0);
    EXPECT_EQ(outputTokenBudget(repeated(u"a"_qs, 1000), u"auto"_qs), 300);

    EXPECT_EQ(estimateTokens(QString()), 0);
    EXPECT_EQ(estimateTokens(repeated(u"a"_qs, 1000)), 250);
    // Other scripts count 2.4 characters to a token instead of 4: 1000 / 2.4 is 416.7, cut to 416.
    EXPECT_EQ(estimateTokens(repeated(u"日"_qs, 1000)), 416);
    EXPECT_EQ(estimateTokens(repeated(u"1."_qs, 50)), 25);
    // Three of ten letters are exactly 30 %, so the rate of 4 applies and 2.5 becomes 2; the
    // denser rate would give 4.
    EXPECT_EQ(estimateTokens(repeated(u"ж"_qs, 3) + repeated(u"a"_qs, 7)), 2); // 30 % must be exceeded

    Server thinking = httpServer(u"llama3"_qs);
    // The name alone would not make this a thinking model. The reported capability does, whatever
    // its case.
    thinking.capabilities = {u"Thinking"_qs};
    EXPECT_TRUE(isThinkingModel(thinking));
    for (const auto& [model, expected] : std::vector<std::pair<QString, bool>>{
             {u"qwen3:14b"_qs, true}, {u"Qwen-3"_qs, true}, {u"deepseek-r1"_qs, true}, {u"qwen2.5"_qs, false}})
        EXPECT_EQ(isThinkingModel(httpServer(model)), expected) << model.toStdString();
}

TEST(TranslationEngineBudgetsTest, MismatchNeedsAnOverwhelmingShareOfTheTargetScript)
{
    const QString cyrillic100 = repeated(u"ж"_qs, 100);
    EXPECT_TRUE(isSourceLanguageMismatch(cyrillic100, u"en"_qs, u"ru"_qs));
    // Without a definite source language nothing can be called a mismatch. The same holds for
    // Ukrainian into Russian below, as both use the script that was found.
    EXPECT_FALSE(isSourceLanguageMismatch(cyrillic100, u"auto"_qs, u"ru"_qs));
    EXPECT_FALSE(isSourceLanguageMismatch(cyrillic100, std::nullopt, u"ru"_qs));
    EXPECT_FALSE(isSourceLanguageMismatch(cyrillic100, u"uk"_qs, u"ru"_qs));
    // All 20 letters are Cyrillic, but that is too little text to refuse a translation over.
    EXPECT_FALSE(isSourceLanguageMismatch(repeated(u"ж"_qs, 20), u"en"_qs, u"ru"_qs));
    // Ninety of 100 letters are enough and 84 are not, so a few foreign words do not hide a
    // mismatch and a mixed text is still translated.
    EXPECT_TRUE(isSourceLanguageMismatch(repeated(u"ж"_qs, 90) + repeated(u"a"_qs, 10), u"en"_qs, u"ru"_qs));
    EXPECT_FALSE(isSourceLanguageMismatch(repeated(u"ж"_qs, 84) + repeated(u"a"_qs, 16), u"en"_qs, u"ru"_qs));
}

TEST(TranslationEngineChunkingTest, ModelLabelsAndTheGemmaTest)
{
    // The label keeps the name as it was written, though "70B" is recognised with its capital. A
    // size after a hyphen is not read: "llama3-8b" stays Engine where "qwen3:8b" is Light. An
    // unlisted size and an empty name get Engine too.
    const std::vector<std::pair<QString, QString>> labels = {
        {u"gemma3:27b"_qs, u"Fast (gemma3:27b)"_qs},         {u"translategemma:27b"_qs, u"Standard (translategemma:27b)"_qs},
        {u"Llama3.1:70B"_qs, u"Max (Llama3.1:70B)"_qs},      {u"qwen3:14b"_qs, u"Compact (qwen3:14b)"_qs},
        {u"qwen3:8b"_qs, u"Light (qwen3:8b)"_qs},            {u"llama4:17b"_qs, u"Light (llama4:17b)"_qs},
        {u"llama3-8b"_qs, u"Engine (llama3-8b)"_qs},         {u"qwen3:30b"_qs, u"Engine (qwen3:30b)"_qs},
        {u"llama3.2:1b"_qs, u"Edge (llama3.2:1b)"_qs},       {QString(), u"Engine ()"_qs},
    };
    for (const auto& [name, label] : labels)
        EXPECT_EQ(modelTierLabel(name), label);
    Server familied = httpServer(u"llama3"_qs);
    // The reported family is enough, even when the name points to another model.
    familied.modelFamily = u"Gemma3"_qs;
    EXPECT_TRUE(isGemmaFamily(familied));
    EXPECT_FALSE(isGemmaFamily(httpServer(u"gemma2:9b"_qs)));
    EXPECT_TRUE(isGemmaFamily(httpServer(u"GEMMA4-e2b-4bit"_qs)));
}

TEST(TranslationEngineChunkingTest, ParagraphsSentencesAndWordsAreCutWithTheirSeparators)
{
    EXPECT_TRUE(splitIntoChunks(QString(), 100).empty());
    EXPECT_TRUE(splitIntoChunks(u" \n\n \n\n\t"_qs, 100).empty());

    const QString p = repeated(u"a"_qs, 300);
    // The three paragraphs and two breaks make 904 characters, which fit 1000. At 700 two of them
    // fit with 602 and the third starts a new piece.
    const QString three = p + u"\n\n"_qs + p + u"\n\n"_qs + p;
    EXPECT_EQ(splitIntoChunks(three, 1000), (std::vector<TextPiece>{{three, QString()}}));
    // A separator belongs to the piece after the gap, so the first piece has none.
    EXPECT_EQ(splitIntoChunks(three, 700),
              (std::vector<TextPiece>{{p + u"\n\n"_qs + p, QString()}, {p, u"\n\n"_qs}}));

    // Short sentences in a long paragraph: runs of at most the limit, each but
    // the last closed with its full stop again.
    QStringList sentences;
    // Padding the number to two digits makes every sentence 26 characters long, 2799 for the
    // paragraph, which needs at least three runs of 1000.
    for (int i = 0; i < 100; ++i)
        sentences.append(u"Sentence number %1 is here"_qs.arg(i, 2, 10, QChar(u'0')));
    const QString paragraph = sentences.join(u". "_qs) + u'.';
    const std::vector<TextPiece> runs = splitIntoChunks(paragraph, 1000);
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[0].separator, QString());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_LE(runs[i].text.size(), 1000);
        EXPECT_TRUE(runs[i].text.endsWith(u'.'));
        // The cut falls within ". ": the full stop stays with the run before it and the space
        // becomes the separator of the next one.
        if (i > 0)
            EXPECT_EQ(runs[i].separator, u" "_qs);
    }
    QStringList outputs;
    for (const TextPiece& piece : runs)
        outputs.append(piece.text);
    // With the pieces themselves as outputs the join must return the paragraph exactly; a lost
    // full stop or space would show here.
    EXPECT_EQ(reassembleChunks(outputs, runs), paragraph);

    // A carriage return before the paragraph break is one character with its
    // line feed, so the two paragraphs still fit four characters.
    EXPECT_EQ(splitIntoChunks(u"a\r\n\nb"_qs, 4).size(), 1u);
    EXPECT_EQ(splitIntoChunks(u"a\r\n\nb"_qs, 3).size(), 2u);

    // Without any white space the word is cut at the limit, and the empty separators let the parts
    // join again without a gap.
    const QString word = repeated(u"x"_qs, 3000);
    const std::vector<TextPiece> cut = splitIntoChunks(word, 1000);
    ASSERT_EQ(cut.size(), 3u);
    for (const TextPiece& piece : cut)
        EXPECT_EQ(piece.text.size(), 1000);
    EXPECT_EQ(cut[1].separator, QString());
    EXPECT_EQ(cut[2].separator, QString());
}

TEST(TranslationEngineChunkingTest, CutsKeepTagsAndEntitiesWhole)
{
    // The tag ends at 92, within the limit of 100, yet the cut goes in front of it at 89.
    const QString tagged = repeated(u"x"_qs, 89) + u"<b>"_qs + repeated(u"y"_qs, 40);
    EXPECT_EQ(cutOversizedPiece(tagged, 100).first().size(), 89);
    // The entity fills positions 97 to 101, so a cut at 100 would fall inside it and moves back to
    // 97.
    const QString entity = repeated(u"x"_qs, 97) + u"&amp;"_qs + repeated(u"y"_qs, 40);
    EXPECT_EQ(cutOversizedPiece(entity, 100).first().size(), 97);
    // A limit of zero leaves the text in one piece.
    EXPECT_EQ(cutOversizedPiece(tagged, 0), QStringList{tagged});

    // One character cannot be halved and comes back as a single piece, so code that halves again
    // and again must stop there.
    EXPECT_EQ(splitInHalf(u"a"_qs), (std::vector<TextPiece>{{u"a"_qs, QString()}}));
    EXPECT_EQ(splitInHalf(u"word"_qs), (std::vector<TextPiece>{{u"wo"_qs, QString()}, {u"rd"_qs, QString()}}));
    const QString half = repeated(u"b"_qs, 50);
    // The cut takes the paragraph break in the middle and hands it to the second half as its
    // separator.
    EXPECT_EQ(splitInHalf(half + u"\n\n"_qs + half),
              (std::vector<TextPiece>{{half, QString()}, {half, u"\n\n"_qs}}));
}

TEST(TranslationEngineMemoryTest, GlossaryMergesTrimSkipDuplicatesAndStopAtTheCap)
{
    BookContext context;
    // Both sides are trimmed before they are compared. "frodo" then repeats a term added in the
    // same call, and the first translation stays; an empty term or a blank translation is left
    // out.
    context.addGlossary({{u"  Frodo \n"_qs, u" Фродо\n"_qs}, {u"frodo"_qs, u"other"_qs}, {QString(), u"x"_qs},
                         {u"Sam"_qs, u"   "_qs}});
    EXPECT_EQ(context.glossary, (std::vector<std::pair<QString, QString>>{{u"Frodo"_qs, u"Фродо"_qs}}));

    BookContext full;
    // Filled directly, past the checks of addGlossary, to exactly the default cap.
    for (int i = 0; i < 150; ++i)
        full.glossary.emplace_back(u"t%1"_qs.arg(i), u"r"_qs);
    full.addGlossary({{u"T3"_qs, u"dup"_qs}, {u"new"_qs, u"n"_qs}});
    EXPECT_EQ(full.glossary.size(), 150u);
    full.glossary.pop_back();
    // One place is free, so "one" takes it and "two" is dropped; earlier terms are not pushed out.
    full.addGlossary({{u"one"_qs, u"1"_qs}, {u"two"_qs, u"2"_qs}});
    EXPECT_EQ(full.glossary.size(), 150u);
    EXPECT_EQ(full.glossary.back().first, u"one"_qs);

    BookContext none;
    none.maxTerms = 0;
    none.addGlossary({{u"a"_qs, u"b"_qs}});
    EXPECT_TRUE(none.glossary.empty());

    BookContextBox box;
    box.mergeGlossary({{u"Rivendell"_qs, u"Ривенделл"_qs}});
    EXPECT_EQ(box.snapshot().glossary.size(), 1u);
}

TEST(TranslationEngineMemoryTest, ThrottlePassesOncePerIntervalAndDropsDoNotCount)
{
    ManualClock clock;
    ThrottleGate gate(clock);
    // The first call passes without a wait. The steps below place the interval above 500 and at
    // most 700 ms.
    EXPECT_TRUE(gate.allow());
    clock.advance(std::chrono::milliseconds(300));
    EXPECT_FALSE(gate.allow());
    clock.advance(std::chrono::milliseconds(400));
    EXPECT_TRUE(gate.allow()); // 0.7 s after the last pass; the drop did not move it
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_FALSE(gate.allow());
}

TEST(TranslationEngineMaskingTest, LatinRunsBecomeNumberedPlaceholders)
{
    // Input, masked text, tokens in the order of their numbers. Runs of one or two letters stay,
    // such as "ok", "Go" and the "M" before "ü", and so does "3D", which starts with a digit. A
    // run may go on with digits, hyphens, underscores and full stops, so "API." takes its full
    // stop along and "_init_" leaves only the leading underscore outside.
    const std::vector<std::tuple<QString, QString, QStringList>> cases = {
        {u"Открой pull request"_qs, u"Открой 〘0〙 〘1〙"_qs, {u"pull"_qs, u"request"_qs}},
        {u"Используй GPT-4o и macOS 15"_qs, u"Используй 〘0〙 и 〘1〙 15"_qs, {u"GPT-4o"_qs, u"macOS"_qs}},
        {u"ok и в Go"_qs, u"ok и в Go"_qs, {}},
        {u"Вызови API."_qs, u"Вызови 〘0〙"_qs, {u"API."_qs}},
        {u"3D-модель"_qs, u"3D-модель"_qs, {}},
        {u"_init_ и __main__"_qs, u"_〘0〙 и __〘1〙"_qs, {u"init_"_qs, u"main__"_qs}},
        {u"Müller"_qs, u"Mü〘0〙"_qs, {u"ller"_qs}},
        {u"e-mail и file_name.txt"_qs, u"〘0〙 и 〘1〙"_qs, {u"e-mail"_qs, u"file_name.txt"_qs}},
        {u"x86_64"_qs, u"〘0〙"_qs, {u"x86_64"_qs}},
    };
    for (const auto& [input, masked, tokens] : cases) {
        const ProtectedText result = protectLatinTokens(input);
        EXPECT_EQ(result.masked, masked) << input.toStdString();
        EXPECT_EQ(result.tokens, tokens) << input.toStdString();
        // Restoring must give the input back to the character, also where nothing was masked.
        EXPECT_EQ(restoreLatinTokens(result.masked, result.tokens), input);
    }
}

TEST(TranslationEngineResumeTest, ChunkIdsHashTheFieldsAndChangeWithAnyOfThem)
{
    auto hex = [](const QString& text) {
        return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
    };
    const QString id = TranslationResumeStore::chunkId(0, 1, u"Hallo"_qs, QString());
    // The text and the separator enter as hashes of fixed length, so a "|" within them cannot pass
    // for a field boundary. Ids already stored match only while this layout stays the same.
    EXPECT_EQ(id, hex(u"1|0|1|"_qs + hex(u"Hallo"_qs) + u'|' + hex(QString())));
    // SHA-256 gives 32 bytes, two hex digits each.
    EXPECT_EQ(id.size(), 64);
    EXPECT_NE(id, TranslationResumeStore::chunkId(0, 2, u"Hallo"_qs, QString()));
    // The text is the same and only the separator differs; a stored translation must not be taken
    // over for it.
    EXPECT_NE(id, TranslationResumeStore::chunkId(0, 1, u"Hallo"_qs, u"\n\n"_qs));
    EXPECT_NE(id, TranslationResumeStore::chunkId(1, 1, u"Hallo"_qs, QString()));
}

} // namespace
} // namespace qm
