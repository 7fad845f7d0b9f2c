// SPDX-License-Identifier: GPL-3.0-or-later
// The translation jobs' pure rules: failure categories with their advice, the
// context line and warm-up filter, the thinking rule, size and remaining-time
// texts, SRT text of a library item, and which dropped files a job takes.
#include "translation/jobs/SubtitleText.h"
#include "translation/jobs/TargetLanguageCode.h"
#include "translation/jobs/TranslationFailureClassifier.h"
#include "translation/jobs/TranslationJobInputs.h"
#include "translation/jobs/TranslationJobRules.h"

#include "base/NativePath.h"
#include "core/localization/LocalizationTable.h"
#include "library/HistoryItem.h"
#include "support/FailureCauseCases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace qm {
namespace {

using namespace TranslationJobSubtitles;

using Category = TranslationJobControl::FailureCategory;

// A null pointer stands for an absent value, which lets a table row leave out the message or the
// code.
std::optional<QString> text(const char* value)
{
    return value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
}

// Rows with both a message and a code, or with words of two groups, pin which one wins. A new
// keyword can shift them, so add a row for each new overlap.
TEST(TranslationFailureClassifierTest, KeywordGroupsDecideInTheirOrder)
{
    struct Case {
        const char* message;
        const char* code;
        Category expected;
    };
    // "network offline" with model.notReady is a local capability failure, so the code outranks
    // the network words. With "Out of memory" the message decides instead, over
    // translate.incomplete. Capitals and accents do not matter, whether é is one character or e
    // with a combining mark. With neither message nor code the result is processing.
    const Case cases[] = {
        {"Permission denied", nullptr, Category::access},
        {"Unsupported network share", nullptr, Category::input},
        {"Operation not permitted", nullptr, Category::processing},
        {"Failed to save the download", nullptr, Category::storage},
        {"DENIED", nullptr, Category::access},
        {"d\u00e9nied", nullptr, Category::access},
        {"de\u0301nied", nullptr, Category::access},
        {"no token here", "extract.failed", Category::input},
        {nullptr, "model.warmUpFailed", Category::localCapability},
        {nullptr, "epub.resumeCache", Category::storage},
        {"network offline", "model.notReady", Category::localCapability},
        {nullptr, "translate.partial", Category::processing},
        {"Out of memory", "translate.incomplete", Category::resources},
        {"The request timed out", nullptr, Category::connectivity},
        {nullptr, nullptr, Category::processing},
        // The job's own code for a link or a foreign file in the result's place.
        {"The file may not be changed (file error 513)", "write.notOurs", Category::blockedOutput},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyTranslationFailure(text(c.message), text(c.code)).category, c.expected)
            << (c.message ? c.message : "-") << " / " << (c.code ? c.code : "-");
    }
    // The advice is compared as a whole sentence, because adviceKey is the English text itself and
    // serves as the lookup key for translations.
    EXPECT_EQ(classifyTranslationFailure({}, u"translate.partial"_qs).adviceKey,
              u"The local task stopped before it could finish. Your source was not changed."_qs);
}

TEST(TranslationFailureClassifierTest, SystemAndQtErrorTextsLandWhereUsersExpect)
{
    // The texts the platform actually produces, not the original's.
    struct Case {
        // A QString rather than a char pointer, as in the table above, because strerror may reuse
        // its buffer at the next call and the conversion keeps a copy.
        QString message;
        Category expected;
    };
    // ENOMEM lands in processing although "Out of memory" is resources in the table above: the
    // system's wording, "Cannot allocate memory", is a different one. The rows rely on strerror
    // giving English texts.
    const Case cases[] = {
        {QString::fromLocal8Bit(std::strerror(EACCES)), Category::access},      // "Permission denied"
        {QString::fromLocal8Bit(std::strerror(ENOSPC)), Category::storage},     // "No space left on device"
        {QString::fromLocal8Bit(std::strerror(EROFS)), Category::storage},      // "Read-only file system"
        {QString::fromLocal8Bit(std::strerror(ETIMEDOUT)), Category::connectivity},
        {QString::fromLocal8Bit(std::strerror(ENOMEM)), Category::processing},  // "Cannot allocate memory"
        {u"Connection refused"_qs, Category::connectivity},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyTranslationFailure(c.message, {}).category, c.expected) << c.message.toStdString();
}

// Activity lists a failed translation with the advice recorded here: a known
// cause is its own sentence whatever words come with it (none, another
// language's, a keyword of another group), and one that fails the same way
// again (a text too long for the model, a link that leads nowhere) offers no
// other run.
TEST(TranslationFailureClassifierTest, AKnownCauseIsRecordedInItsOwnWords)
{
    // "Permission denied" alone would mean access, and extract.failed alone would mean input. The
    // known cause has to win over both.
    const std::optional<QString> words[] = {std::nullopt, u"Zugriff verweigert"_qs, u"Permission denied"_qs};
    for (const char* language : test::interfaceLanguages) {
        // The scope holds for one pass of the loop, so the recorded key and the expected sentence
        // are both rendered in the same interface language.
        const test::InterfaceLanguageScope scope(language);
        for (const test::FailureCauseCase& cause : test::failureCauseCases()) {
            for (const std::optional<QString>& message : words) {
                // Three nested loops share the same checks, so a failure needs the language, cause
                // and wording to be found.
                SCOPED_TRACE(std::string(language) + " · " + cause.name + " · " + message.value_or(QString()).toStdString());
                const TranslationFailureClassification recorded =
                    classifyTranslationFailure(message, u"extract.failed"_qs, cause.cause);
                EXPECT_EQ(localized(recorded.adviceKey), cause.sentence());
                TranslationJobControl::State state;
                // The state gets a last job, so that there is something to retry, and the
                // category. The cause itself is not passed on, so the category alone must carry
                // whether another run makes sense.
                state.last = TranslationJobControl::Job{};
                state.lastFailureCategory = recorded.category;
                // A model not downloaded asks for Models & Quality, from where the
                // job runs again once it is there.
                if (cause.cause != FailureCause::noModel) {
                    EXPECT_EQ(state.canRetry(), failureCauseActions(cause.cause).retry);
                }
            }
        }
    }
}

TEST(TranslationFailureClassifierTest, EveryAdviceAndTitleIsTranslated)
{
    // The categories are listed by hand. A new one is not checked here until it is added to the
    // list.
    for (const Category category : {Category::access, Category::input, Category::localCapability, Category::storage,
                                     Category::resources, Category::connectivity, Category::processing,
                                     Category::blockedOutput}) {
        const QString advice = translationFailureAdvice(category);
        EXPECT_TRUE(advice.endsWith(u'.')) << advice.toStdString();
        // A rendering equal to the English sentence is taken as a missing translation, so each
        // advice needs an entry in both languages that differs from its key.
        EXPECT_NE(LocalizationTable::shared().rendering(u"ru"_qs, advice), advice) << advice.toStdString();
        EXPECT_NE(LocalizationTable::shared().rendering(u"es"_qs, advice), advice) << advice.toStdString();
        EXPECT_FALSE(TranslationJobControl::title(category).isEmpty());
    }
}

TEST(TranslationFailureClassifierTest, ContextLineAndWarmUpFilter)
{
    // One file is shown by its name without the folder. Of the three targets the first two appear,
    // and a code without a known language name is shown in capitals, here XX.
    EXPECT_EQ(translationFailureContextLabel({u"/a/book.epub"_qs}, {u"ru"_qs, u"xx"_qs, u"de"_qs}),
              u"book.epub → Russian, XX"_qs);
    // Several files are shown as a count. With no target there is no separator, and with one the
    // count is followed by a dot, not by the arrow used for a single file.
    EXPECT_EQ(translationFailureContextLabel({u"/a"_qs, u"/b"_qs, u"/c"_qs}, {}), u"3 files"_qs);
    EXPECT_EQ(translationFailureContextLabel({u"/a"_qs, u"/b"_qs}, {u"zh"_qs}), u"2 files · Chinese"_qs);
    EXPECT_EQ(translationFailureContextLabel({u"/a/notes.txt"_qs}, {}), u"notes.txt"_qs);
    // The byte E9 is é in Latin-1 but broken UTF-8 here. The label must show it as \xE9 rather
    // than lose it or put a replacement character in its place.
    EXPECT_EQ(translationFailureContextLabel({pathFromNative("/a/caf\xE9.txt")}, {}), u"caf\\xE9.txt"_qs)
        << "a name that is no UTF-8 is shown escaped";

    // Blank text and cancellations are no failures worth reporting. Both English spellings, any
    // capitals, the URL error code -999 and the Russian wording have to be recognised.
    for (const QString& quiet : {u"   "_qs, u"The operation was Cancelled."_qs, u"Operation canceled"_qs,
                                 u"NSURLErrorDomain Code=-999"_qs, u"Операция отменена"_qs, u""_qs})
        EXPECT_FALSE(shouldReportWarmUpFailure(quiet)) << quiet.toStdString();
    EXPECT_TRUE(shouldReportWarmUpFailure(u"Model file missing"_qs));
}

TEST(TranslationJobRulesTest, ThinkingOnlyForPastedTextOnAThinkingBackend)
{
    // The servers differ in the model name alone, so the name is what decides whether a backend
    // can think.
    TranslationEngine::Server thinker;
    thinker.model = u"qwen3:8b"_qs;
    TranslationEngine::Server plain;
    plain.model = u"gemma3"_qs;
    // This call and the next differ just in the last argument, which marks document work and
    // switches thinking off. The other calls each take away one further condition: the server, a
    // thinking model, or the user's setting.
    EXPECT_FALSE(effectiveThinking(true, thinker, true));
    EXPECT_TRUE(effectiveThinking(true, thinker, false));
    EXPECT_FALSE(effectiveThinking(true, std::nullopt, false));
    EXPECT_FALSE(effectiveThinking(true, plain, false));
    EXPECT_FALSE(effectiveThinking(false, thinker, false));
}

TEST(TranslationJobRulesTest, RemainingTimeTexts)
{
    // The estimate is elapsed / done * (total - done): 1 of 3 after 30 seconds gives 30 * 2 = 60
    // seconds.
    struct Case {
        int done;
        int total;
        double elapsed;
        const char* expected;
    };
    // With nothing done there is no pace to divide by, and with all done nothing is left, so both
    // give no text. Seconds are cut off and shown below 90: 89.9 gives 89s. From 90 on, minutes
    // are rounded, so 90 seconds read as 2 min. At 90 rounded minutes the hour form starts: 89.5
    // minutes read as 1h 30m, and 100 as 1h 40m.
    for (const Case& c : {Case{0, 10, 5, ""}, Case{10, 10, 5, ""}, Case{1, 3, 30, "~60s left"},
                          Case{1, 3, 600, "~20 min left"}, Case{1, 3, 45, "~2 min left"},
                          Case{1, 2, 6000, "~1h 40m left"}, Case{2, 3, 89.9 * 2, "~89s left"},
                          Case{1, 2, 89.5 * 60, "~1h 30m left"}}) {
        EXPECT_EQ(remainingTimeText(c.done, c.total, c.elapsed), QString::fromUtf8(c.expected))
            << c.done << "/" << c.total << " after " << c.elapsed;
    }
}

TEST(SubtitleTextTest, CuesAreNumberedTimedAndJoined)
{
    // 3725.5 seconds are 3600 + 120 + 5.5, hence 01:02:05,500.
    EXPECT_EQ(srtTimestamp(3725.5), u"01:02:05,500"_qs);
    // A time before the start is held at zero, since SRT has no sign.
    EXPECT_EQ(srtTimestamp(-1), u"00:00:00,000"_qs);
    // Half a millisecond rounds up to one instead of being cut off.
    EXPECT_EQ(srtTimestamp(0.0005), u"00:00:00,001"_qs);
    // Hours run on past a day: 90000 / 3600 is 25, not 1.
    EXPECT_EQ(srtTimestamp(90000), u"25:00:00,000"_qs);

    HistoryItem item;
    // Without segments the text is a lone newline, so the final line break is written even when
    // there are no cues.
    EXPECT_EQ(srtText(item), u"\n"_qs);
    // The fourth value is the speaker, put in brackets before the text when present. 1.25 and 1.5
    // are exact as floats, so the expected milliseconds do not depend on rounding.
    item.segments.push_back({0, 1.25f, u"Hello"_qs, u"A"_qs, std::nullopt});
    item.segments.push_back({1.5f, 2, u"there"_qs, std::nullopt, std::nullopt});
    // A blank line separates the cues and a single newline ends the text, with no blank line after
    // the last cue.
    EXPECT_EQ(srtText(item), u"1\n00:00:00,000 --> 00:00:01,250\n[A] Hello\n\n2\n00:00:01,500 --> 00:00:02,000\nthere\n"_qs);
}

TEST(TargetLanguageCodeTest, OnlyCodeShapedTargetsNameAFolder)
{
    // Two or three letters for the language, then optional parts for script and region, in the
    // usual capitals.
    for (const char* good : {"de", "ru", "pt-BR", "zh-Hant", "sv", "yue", "sr-Latn-RS"})
        EXPECT_TRUE(isTargetLanguageCode(QString::fromUtf8(good))) << good;
    // The target becomes part of a path, so dots and slashes must fail. "de\n" guards the end of
    // the match: a pattern that ends in $ would accept a trailing newline.
    for (const char* bad : {"", "..", "../x", "d", "de/..", "a/b", "deutsch", "de-", "de-x", "de_DE", " de", "de\n"})
        EXPECT_FALSE(isTargetLanguageCode(QString::fromUtf8(bad))) << bad;
}

class TranslationJobInputsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on paths under a
    // folder that was never created.
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    // With folder set the path itself becomes a folder; otherwise its parents and an empty file
    // are made. The files have no contents, so the tests below rest on names and places alone.
    QString make(const QString& relative, bool folder = false)
    {
        const QString path = temp.filePath(relative);
        QDir().mkpath(folder ? path : QFileInfo(path).path());
        if (!folder) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        return path;
    }
    // The paths relative to the temporary folder, joined for readable failures.
    std::string relative(const QStringList& paths) const
    {
        QStringList names;
        for (const QString& path : paths)
            names.append(QDir(temp.path()).relativeFilePath(path));
        return names.join(u" | "_qs).toStdString();
    }
    // Uses the same separator as relative(), so both sides of a comparison are plain strings that
    // print well when they differ.
    static std::string joined(const QStringList& names) { return names.join(u" | "_qs).toStdString(); }
    QTemporaryDir temp;
};

TEST_F(TranslationJobInputsTest, AFolderYieldsItsDocumentsButNotEarlierResults)
{
    // Names that start with an underscore or a dot are passed over when a folder is searched, and
    // so is all that lies in a hidden folder.
    make(u"in/book.txt"_qs);
    make(u"in/_draft.docx"_qs);
    make(u"in/.hidden.txt"_qs);
    make(u"in/.cache/inner.txt"_qs);
    make(u"in/image.bin"_qs);
    make(u"in/Report.pages/index.xml"_qs);
    // An rtfd is a folder on disk but one document to the user, so the result names Notes.rtfd and
    // not the TXT.rtf inside it.
    make(u"in/Notes.rtfd/TXT.rtf"_qs);
    // Earlier results sit in translate/<code>, in any capitals. "Russian" is not shaped like a
    // code and "translated" is another folder name, so the files there are ordinary input.
    make(u"in/translate/ru/book.txt"_qs);
    make(u"in/translate/RU/book.txt"_qs);
    make(u"in/translate/sv/book.txt"_qs);
    make(u"in/translate/pt-BR/book.txt"_qs);
    make(u"in/translate/Russian/book.txt"_qs);
    make(u"in/translated/ru/book.txt"_qs);
    make(u"in/mine/out.txt"_qs);
    // The record beside out.txt marks it as a result even outside a translate folder, so neither
    // of the two files is taken.
    make(u"in/mine/out.txt.quillmarsh-result.json"_qs);
    make(u"in/sub/deeper/z.md"_qs);

    // The order is by character code, so the capital N comes before the small b.
    EXPECT_EQ(relative(collectTranslationInputs({temp.filePath(u"in"_qs)})),
              joined({u"in/Notes.rtfd"_qs, u"in/book.txt"_qs, u"in/sub/deeper/z.md"_qs,
                           u"in/translate/Russian/book.txt"_qs, u"in/translated/ru/book.txt"_qs}));
}

TEST_F(TranslationJobInputsTest, DroppedItemsPassAsTheyAreAndAreSorted)
{
    // The package and the underscore name would be skipped inside a searched folder. Dropped by
    // hand they are taken, since the user picked them directly.
    const QString package = make(u"Report.pages"_qs, true);
    const QString draft = make(u"_draft.docx"_qs);
    // Never created: a missing file stays in the list rather than vanishing without a word.
    const QString gone = temp.filePath(u"gone.txt"_qs);
    const QString b = make(u"b/a.txt"_qs);
    const QString a = make(u"a/z.txt"_qs);
    // Sorting uses the whole path, not the file name, so a/z.txt comes before b/a.txt although the
    // items were dropped the other way round.
    EXPECT_EQ(relative(collectTranslationInputs({b, package, a, gone, draft})),
              joined({u"Report.pages"_qs, u"_draft.docx"_qs, u"a/z.txt"_qs, u"b/a.txt"_qs, u"gone.txt"_qs}));
    // "pages" is only recognised, so it is counted and explained at run time.
    EXPECT_EQ(countTranslatableFiles({package, a, temp.filePath(u"image.bin"_qs)}), 2);
}

TEST_F(TranslationJobInputsTest, ALinkedFolderIsNotFollowed)
{
    make(u"outside/secret.txt"_qs);
    make(u"in/own.txt"_qs);
    // Has to be fatal: without the link the expectation below would hold and prove nothing.
    // Following it would bring in files from outside the folder the user dropped.
    ASSERT_TRUE(QFile::link(temp.filePath(u"outside"_qs), temp.filePath(u"in/linked"_qs)));
    EXPECT_EQ(relative(collectTranslationInputs({temp.filePath(u"in"_qs)})), joined({u"in/own.txt"_qs}));
}

} // namespace
} // namespace qm
