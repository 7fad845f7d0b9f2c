// SPDX-License-Identifier: GPL-3.0-or-later
// The Library tools over a store in a temporary folder, the search without
// embeddings, a meeting assistant over a scripted engine on a manual clock,
// and a translation controller whose state the test sets.
#include "ToolRunHarness.h"

#include "assistant/tools/AssistantToolServices.h"
#include "assistant/tools/LibraryTools.h"
#include "base/Clock.h"
#include "core/AppFolders.h"
#include "library/HistoryStore.h"
#include "library/LibrarySearchInput.h"
#include "library/SemanticSearch.h"
#include "llm/MeetingAssistant.h"
#include "platform/UserDefaults.h"
#include "resources/LocalComputeCoordinator.h"
#include "support/fakes/FakeTranslationJobControl.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPromise>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::failure;
using test::result;
using test::runTool;

// Runs the Library tools by name and compares the exact text of their result or failure. The
// fixture's services object ties everything together: it points at the store, search, translation
// fake and clock, so a test sets those up and the tool meets them there. Quick tools go through
// runTool, while the meeting brief uses ToolRun, which leaves the tool waiting as the test acts.
// Those tests keep one order: wait until the tool sleeps on the manual clock, change the
// assistant's state, then advance the clock. Items built here share one fixed creation time.
HistoryItem makeItem(const QString& id, const QString& title, const QString& text)
{
    HistoryItem item;
    item.id = QUuid::fromString(id);
    item.sourceName = title;
    item.text = text;
    item.createdAt = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
    return item;
}

class LibraryToolsTest : public ::testing::Test {
protected:
    LibraryToolsTest()
    {
        HistoryStore::Dependencies dependencies;
        dependencies.directory = folder.filePath(u"history"_qs);
        dependencies.mirrorDirectory = folder.filePath(u"mirror"_qs);
        dependencies.indexFile = u"-"_qs;
        store = std::make_unique<HistoryStore>(dependencies);
        // Waits for the first load before any test adds items, so inserts and lookups meet a store
        // that has finished loading.
        store->waitForFirstLoad();
        services.historyStore = store.get();
        services.search = &search;
        services.translation = &translation;
        services.clock = &clock;
    }

    // Added oldest first: the store lists the last one first.
    void add(const HistoryItem& item) { store->insertAtFront(item); }

    // Rebuilds the two lines the search prints for one item. An id starting aaaaaaaa shows as
    // [AAAAAAAA], and an item without a language shows "?". The date goes through local time and
    // the default locale, so the expectation holds in whatever zone and locale the test runs.
    QString line(const HistoryItem& item, const QString& snippet) const
    {
        return u"• ["_qs + item.id.toString(QUuid::WithoutBraces).toUpper().left(8) + u"] "_qs + item.sourceName
               + u" · "_qs + QLocale().toString(item.createdAt.toLocalTime().date(), QLocale::ShortFormat) + u" · "_qs
               + item.language.value_or(u"?"_qs) + u"\n    …"_qs + snippet + u"…"_qs;
    }

    // Declared before the store, so it is destroyed after it: the folder is still there while the
    // store shuts down.
    QTemporaryDir folder;
    std::unique_ptr<HistoryStore> store;
    // Has to stand above the search, which is constructed with a reference to it.
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    SemanticSearch search{SemanticSearch::Options{std::nullopt, nullptr, {}}, *coordinator};
    test::FakeTranslationJobControl translation;
    ManualClock clock;
    AssistantToolServices services;
};

TEST_F(LibraryToolsTest, SearchListsRankedItemsFirstThenWordMatchesEachOnce)
{
    HistoryItem ranked = makeItem(u"{aaaaaaaa-0000-0000-0000-000000000001}"_qs, u"Board meeting"_qs,
                                  u"The board discussed the budget. The budget was approved in May."_qs);
    ranked.language = u"en"_qs;
    // The query sits inside a longer word, so only the word pass finds this item. It is added last
    // and so stands first in the store; its second place in the output shows that ranked matches
    // go before word matches. The ranked item also contains the word but must not be listed twice.
    const HistoryItem wordsOnly = makeItem(u"{bbbbbbbb-0000-0000-0000-000000000002}"_qs, u"Notes"_qs,
                                           u"Ideas about xbudgetx planning for later."_qs);
    const HistoryItem unrelated =
        makeItem(u"{cccccccc-0000-0000-0000-000000000003}"_qs, u"Walk"_qs, u"A walk in the park."_qs);
    add(ranked);
    add(unrelated);
    add(wordsOnly);

    std::vector<LibrarySearchInput> inputs;
    for (const HistoryItem& item : store->items())
        inputs.push_back(LibrarySearchInput::of(item));
    // The ranking is run directly on the same items, so the expected snippet comes from it and
    // need not be spelled out here.
    const std::optional<std::vector<RankedMatch>> matches = search.rankedMatches(u"budget"_qs, inputs);
    ASSERT_TRUE(matches && matches->size() == 1 && matches->front().itemID == ranked.id)
        << "the word-only item is not one the ranking finds";

    EXPECT_EQ(runTool(u"search_library"_qs, {{u"query"_qs, u"budget"_qs}}, services),
              result(line(ranked, matches->front().snippet) + u'\n'
                     + line(wordsOnly, u"Ideas about xbudgetx planning for later."_qs)));

    // One character: the word pass alone, by title or text, in store order.
    EXPECT_EQ(runTool(u"search_library"_qs, {{u"query"_qs, u"K"_qs}}, services),
              result(line(unrelated, u"A walk in the park."_qs)));
}

TEST_F(LibraryToolsTest, SearchLimitsAndSaysWhenNothingMatches)
{
    add(makeItem(u"{aaaaaaaa-0000-0000-0000-000000000001}"_qs, u"One"_qs, u"common words here"_qs));
    add(makeItem(u"{bbbbbbbb-0000-0000-0000-000000000002}"_qs, u"Two"_qs, u"common words there"_qs));
    // Counts the bullets, one for each listed item. A failed call gives -1, so it cannot be taken
    // for an empty list.
    const auto listed = [&](const QString& limit) {
        const test::ToolOutcome outcome =
            runTool(u"search_library"_qs, {{u"query"_qs, u"common"_qs}, {u"limit"_qs, limit}}, services);
        return outcome.result ? outcome.result->count(u"• ["_qs) : -1;
    };
    EXPECT_EQ(listed(u"1"_qs), 1);
    // A limit that is no number does not fail the call; it falls back to one that lets both items
    // through.
    EXPECT_EQ(listed(u"abc"_qs), 2);
    EXPECT_EQ(listed(u"+2"_qs), 2);
    // Both items contain the word, yet a limit of zero or below lists none and gives the same
    // message as a search without matches.
    EXPECT_EQ(runTool(u"search_library"_qs, {{u"query"_qs, u"common"_qs}, {u"limit"_qs, u"0"_qs}}, services),
              result(u"No Library items match “common”."_qs));
    EXPECT_EQ(runTool(u"search_library"_qs, {{u"query"_qs, u"common"_qs}, {u"limit"_qs, u"-3"_qs}}, services),
              result(u"No Library items match “common”."_qs));
    EXPECT_EQ(runTool(u"search_library"_qs, {{u"query"_qs, u"zebra"_qs}}, services),
              result(u"No Library items match “zebra”."_qs));
    // A query of blanks counts as missing, and is not searched for as a space.
    EXPECT_EQ(runTool(u"search_library"_qs, {{u"query"_qs, u" "_qs}}, services), failure(u"query is required"_qs));
}

TEST_F(LibraryToolsTest, ReadFindsAnItemByAnyCasePrefixAndRefusesASharedOne)
{
    // The two ids differ only in their eighth digit, so eight digits name one item and anything
    // shorter that fits is shared.
    add(makeItem(u"{abcdef01-0000-0000-0000-000000000001}"_qs, u"First"_qs, QString(200, u'x')));
    add(makeItem(u"{abcdef02-0000-0000-0000-000000000002}"_qs, u"Second"_qs, u"second text"_qs));
    // The limit of 100 applies to the text alone: the title and its line break come on top.
    EXPECT_EQ(runTool(u"read_transcript"_qs, {{u"id"_qs, u"ABCDEF01"_qs}, {u"max_chars"_qs, u"100"_qs}}, services),
              result(u"First:\n"_qs + QString(100, u'x')));
    EXPECT_EQ(runTool(u"read_transcript"_qs, {{u"id"_qs, u"abcdef02"_qs}}, services),
              result(u"Second:\nsecond text"_qs));
    // The message repeats the prefix in lower case, whatever case the caller used.
    EXPECT_EQ(runTool(u"read_transcript"_qs, {{u"id"_qs, u"ABC"_qs}}, services),
              failure(u"Several Library items start with abc; give more characters."_qs));
    EXPECT_EQ(runTool(u"export_transcript"_qs, {{u"id"_qs, u"a"_qs}, {u"format"_qs, u"txt"_qs}}, services),
              failure(u"Several Library items start with a; give more characters."_qs));
    EXPECT_EQ(runTool(u"read_transcript"_qs, {{u"id"_qs, u"FFFF"_qs}}, services),
              failure(u"No Library item with id starting ffff"_qs));
    EXPECT_EQ(runTool(u"read_transcript"_qs, {}, services), failure(u"id is required"_qs));
}

TEST_F(LibraryToolsTest, ExportsWriteBesideEachOtherAndReplaceTheSecondName)
{
    // The colon and question mark are dropped from the file name, giving "Team sync", but stay in
    // the heading of the Markdown export.
    HistoryItem item = makeItem(u"{12345678-9abc-0000-0000-000000000001}"_qs, u"Team: sync?"_qs, u"Hello all."_qs);
    // The first text has blanks and a line break around it that the subtitle must trim. The second
    // start tests the hours: 3723.5 s is 3600 + 120 + 3.5, so 01:02:03,500.
    item.segments = {{0.0f, 1.25f, u"  Hello \n"_qs}, {3723.5f, 3725.0f, u"all."_qs}};
    add(item);
    // Exports do not go to the fixture's temporary folder. A Team sync.srt left there from before
    // would push the first export to its second name.
    QDir(appDocumentsFolder(u"History"_qs)).removeRecursively();
    const auto exported = [&](const QString& format) {
        return runTool(u"export_transcript"_qs, {{u"id"_qs, u"12345678"_qs}, {u"format"_qs, format}}, services);
    };
    // The format is accepted in capitals, and the file's extension is still lower case.
    const test::ToolOutcome first = exported(u"SRT"_qs);
    ASSERT_TRUE(first.result) << first;
    const QString prefix = u"Saved Team sync.srt to "_qs;
    ASSERT_TRUE(first.result->startsWith(prefix)) << first;
    // The folder is taken from the tool's own reply, as everything after the fixed beginning of
    // the message.
    const QDir folder(first.result->mid(prefix.size()));
    QFile srt(folder.filePath(u"Team sync.srt"_qs));
    ASSERT_TRUE(srt.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(srt.readAll()),
              u"1\n00:00:00,000 --> 00:00:01,250\nHello\n\n2\n01:02:03,500 --> 01:02:05,000\nall.\n"_qs);

    // The plain name is taken now, so the first eight digits of the id are added.
    EXPECT_EQ(exported(u"srt"_qs), result(u"Saved Team sync (12345678).srt to "_qs + folder.path()));
    EXPECT_EQ(exported(u"srt"_qs), result(u"Saved Team sync (12345678).srt to "_qs + folder.path()));
    // Three exports leave two files, because the third replaced the one with the id in its name.
    EXPECT_EQ(folder.entryList(QDir::Files).size(), 2);

    EXPECT_TRUE(exported(u"md"_qs).result);
    // Only the same name with the same extension counts as taken, so the Markdown file keeps the
    // plain name beside the subtitles.
    QFile md(folder.filePath(u"Team sync.md"_qs));
    ASSERT_TRUE(md.open(QIODevice::ReadOnly));
    EXPECT_EQ(md.readAll(), QByteArray("# Team: sync?\n\nHello all."));
    EXPECT_EQ(exported(u"pdf"_qs), failure(u"format must be srt, txt or md"_qs));
    EXPECT_EQ(runTool(u"export_transcript"_qs, {{u"id"_qs, u"12345678"_qs}}, services),
              failure(u"id and format are required"_qs));
    EXPECT_EQ(runTool(u"export_transcript"_qs, {{u"id"_qs, u"99"_qs}, {u"format"_qs, u"txt"_qs}}, services),
              failure(u"No Library item with id 99"_qs));

    // makeItem sets no segments, and without them there are no times to write into subtitles.
    add(makeItem(u"{ffffffff-0000-0000-0000-000000000009}"_qs, u"Untimed"_qs, u"text"_qs));
    EXPECT_EQ(runTool(u"export_transcript"_qs, {{u"id"_qs, u"ffff"_qs}, {u"format"_qs, u"srt"_qs}}, services),
              failure(u"This transcript has no timings — export txt or md instead."_qs));
}

TEST(LibraryToolsSrtTime, TimesAreRoundedToTheNearestMillisecond)
{
    // 59.9999 s rounds to 60000 ms and carries into the minutes. Negative, infinite and NaN times
    // become zero. The last row shows float precision: near 360000250 a float moves in steps of
    // 32, so the milliseconds become 360000256, and the hours grow to three digits.
    const std::pair<float, QString> cases[] = {
        {0.0f, u"00:00:00,000"_qs},        {3723.5f, u"01:02:03,500"_qs}, {59.9999f, u"00:01:00,000"_qs},
        {11.61f, u"00:00:11,610"_qs},      {0.0005f, u"00:00:00,001"_qs}, {0.0004f, u"00:00:00,000"_qs},
        {-1.0f, u"00:00:00,000"_qs},       {std::numeric_limits<float>::infinity(), u"00:00:00,000"_qs},
        {std::nanf(""), u"00:00:00,000"_qs}, {360000.25f, u"100:00:00,256"_qs},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(LibraryTools::srtTime(seconds), text) << seconds;
}

// A meeting assistant whose engine keeps every request open until the test answers it.
class MeetingBriefTest : public LibraryToolsTest {
protected:
    MeetingBriefTest()
    {
        services.meetingBrief = &assistant;
        // Eighty characters are enough for a brief and the nine of the next item are not, which
        // gives the tests one item for each outcome.
        add(makeItem(u"{aaaaaaaa-0000-0000-0000-000000000001}"_qs, u"Standup"_qs, QString(80, u'w')));
        add(makeItem(u"{bbbbbbbb-0000-0000-0000-000000000002}"_qs, u"Short"_qs, u"too short"_qs));
    }

    // Declared before the assistant, whose engine appends to it, so the list exists first and goes
    // last. Entries stand in the order of the requests.
    std::vector<std::shared_ptr<QPromise<QString>>> replies;
    MeetingAssistant assistant{[this](ChatRequest, std::stop_token) {
                                   // Shared, because a QPromise cannot be copied, and it has to
                                   // outlive this call: destroying an unfinished promise would
                                   // cancel the future handed out here.
                                   auto reply = std::make_shared<QPromise<QString>>();
                                   reply->start();
                                   replies.push_back(reply);
                                   return reply->future();
                               },
                               UserDefaults::standard()};
};

TEST_F(MeetingBriefTest, TheBriefIsReturnedWhenDone)
{
    test::ToolRun run(u"meeting_brief"_qs, {{u"id"_qs, u"AAAA"_qs}}, services);
    // One sleeper means the tool has asked for the brief and begun its wait. Advancing the clock
    // before that would not end a wait that starts afterwards.
    ASSERT_TRUE(test::pumpUntil([&] { return clock.sleepers() == 1; }));
    ASSERT_EQ(replies.size(), 1u);
    replies[0]->addResult(u"## Summary\nAll fine."_qs);
    replies[0]->finish();
    // The tool looks at the state when its wait ends. If the clock moved first, it could still
    // find the brief unfinished and go back to sleep.
    ASSERT_TRUE(test::pumpUntil([&] { return assistant.state() == MeetingAssistant::State::done; }));
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(run.finish(), result(assistant.result()));
    EXPECT_TRUE(assistant.result().contains(u"All fine."_qs));
}

TEST_F(MeetingBriefTest, AFailureAtOnceIsReportedAfterTheFirstWait)
{
    test::ToolRun run(u"meeting_brief"_qs, {{u"id"_qs, u"bbbb"_qs}}, services);
    ASSERT_TRUE(test::pumpUntil([&] { return clock.sleepers() == 1; }));
    EXPECT_FALSE(run.done()) << "the outcome is read only after the wait";
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(run.finish(), failure(u"Transcript is too short to summarize."_qs));
    // Nothing advances the clock during this call, so an unknown id has to fail before the first
    // wait.
    EXPECT_EQ(runTool(u"meeting_brief"_qs, {{u"id"_qs, u"cccc"_qs}}, services),
              failure(u"No Library item with that id"_qs));
}

TEST_F(MeetingBriefTest, ABriefCancelledOrReplacedElsewhereEndsTheWait)
{
    {
        // The block finishes this run before the next one starts, so the later check for one
        // sleeper means the second run.
        test::ToolRun run(u"meeting_brief"_qs, {{u"id"_qs, u"aaaa"_qs}}, services);
        ASSERT_TRUE(test::pumpUntil([&] { return clock.sleepers() == 1; }));
        assistant.cancel();
        clock.advance(std::chrono::milliseconds(500));
        EXPECT_EQ(run.finish(), failure(u"The meeting brief was cancelled."_qs));
    }
    test::ToolRun run(u"meeting_brief"_qs, {{u"id"_qs, u"aaaa"_qs}}, services);
    ASSERT_TRUE(test::pumpUntil([&] { return clock.sleepers() == 1; }));
    // The Library starts a brief of another item, which finishes first.
    assistant.summarize(QString(60, u'o'), u"Other"_qs);
    // The last request belongs to the other item. The promises of the cancelled brief and of the
    // replaced one are never answered.
    replies.back()->addResult(u"Other brief"_qs);
    replies.back()->finish();
    // The state alone now looks like success. The tool has to notice that the finished brief is
    // not the one it asked for, or it would return "Other brief".
    ASSERT_TRUE(test::pumpUntil([&] { return assistant.state() == MeetingAssistant::State::done; }));
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(run.finish(), failure(u"The meeting brief was replaced by another one."_qs));
}

// A clock whose waits end at once, counting them.
class CountingClock final : public Clock {
public:
    // Time stands still here, so a limit measured by the clock would never be reached: the tool
    // must count its waits.
    TimePoint now() const override { return {}; }
    void sleepUntil(TimePoint, std::stop_token) override { ++sleeps; }
    // Atomic, so the count stays correct if the tool waits on a thread other than the test's.
    std::atomic<int> sleeps{0};
};

TEST_F(MeetingBriefTest, AnUnfinishedBriefGivesUpAfterSixHundredWaits)
{
    CountingClock counting;
    services.clock = &counting;
    // The engine's promise is never answered, so the brief stays in progress until the tool has
    // used up its waits.
    EXPECT_EQ(runTool(u"meeting_brief"_qs, {{u"id"_qs, u"aaaa"_qs}}, services),
              failure(u"The meeting brief took too long."_qs));
    EXPECT_EQ(counting.sleeps.load(), 600);
    EXPECT_EQ(assistant.state(), MeetingAssistant::State::working) << "the brief itself goes on";
}

TEST_F(LibraryToolsTest, ADocumentTranslationStartsOnceWithACheckedTarget)
{
    const QString file = QDir::home().filePath(u"book.epub"_qs);
    // Opening for writing creates an empty file, which is enough: the tool checks that it exists,
    // and the fake translates nothing.
    QFile(file).open(QIODevice::WriteOnly);
    // The target becomes a folder name below translate/, so text with path parts must be refused.
    // A single letter is too short for a language code.
    for (const QString& target : {u"../x"_qs, u"en/../../etc"_qs, u"e"_qs})
        EXPECT_EQ(runTool(u"translate_document"_qs, {{u"path"_qs, file}, {u"target"_qs, target}}, services),
                  failure(u"target must be a language code such as en, es or ru"_qs))
            << target.toStdString();
    EXPECT_EQ(runTool(u"translate_document"_qs, {{u"path"_qs, file}}, services),
              failure(u"path and target are required"_qs));
    EXPECT_EQ(runTool(u"translate_document"_qs, {{u"path"_qs, file + u"x"_qs}, {u"target"_qs, u"es"_qs}}, services),
              failure(u"File not found: "_qs + file + u"x"_qs));
    // The path and target are valid here, so the running job is the only reason left to refuse.
    translation.published.isRunning = true;
    EXPECT_EQ(runTool(u"translate_document"_qs, {{u"path"_qs, file}, {u"target"_qs, u"es"_qs}}, services),
              failure(u"A translation job is already running — wait for it or cancel first."_qs));
    EXPECT_TRUE(translation.calls().isEmpty()) << "nothing was started or stopped";

    translation.published.isRunning = false;
    translation.startRuns = true;
    // The bare name is looked up in the home folder, as the full path in the recorded call shows,
    // while the reply names only the file.
    EXPECT_EQ(runTool(u"translate_document"_qs, {{u"path"_qs, u"book.epub"_qs}, {u"target"_qs, u"pt-BR"_qs}}, services),
              result(u"Started translating book.epub → pt-BR. Runs in background; call job_status to follow. Output "
                     u"lands next to the source under translate/<lang>/."_qs));
    // Compares the whole list of calls, so it also proves that the refused attempts above started
    // nothing.
    EXPECT_EQ(translation.calls(), QStringList{u"translationJobs.start "_qs + file + u" force=0"_qs});
}

// The model names the file, so the file tools' policies judge it: a hidden
// file is never read (its translation would land below the hidden folder),
// and a start the jobs refuse without a word is not reported as started.
TEST_F(LibraryToolsTest, ADocumentTranslationOfAHiddenFileOrARefusedStartFails)
{
    QDir::home().mkpath(u".config/app"_qs);
    // The dot is on a parent folder and not on the file's own name, so the check has to consider
    // the whole path.
    const QString hidden = QDir::home().filePath(u".config/app/secrets.txt"_qs);
    QFile(hidden).open(QIODevice::WriteOnly);
    // Starting is allowed here, so the failure can only come from the path and not from a refused
    // start.
    translation.startRuns = true;
    const test::ToolOutcome refused =
        runTool(u"translate_document"_qs, {{u"path"_qs, u"~/.config/app/secrets.txt"_qs}, {u"target"_qs, u"es"_qs}},
                services);
    // Only a failure with some explanation is required; its wording is left open.
    EXPECT_FALSE(refused.result);
    EXPECT_FALSE(refused.error.value_or(QString()).isEmpty());
    EXPECT_TRUE(translation.calls().isEmpty()) << "nothing was started";

    const QString file = QDir::home().filePath(u"book.epub"_qs);
    QFile(file).open(QIODevice::WriteOnly);
    // The file and target pass every check, but no job begins to run, so the tool must look at the
    // jobs after its start call before it reports success.
    translation.startRuns = false;
    EXPECT_EQ(runTool(u"translate_document"_qs, {{u"path"_qs, file}, {u"target"_qs, u"es"_qs}}, services),
              failure(u"The translation could not start — try again in a moment."_qs));
}

} // namespace
} // namespace qm
