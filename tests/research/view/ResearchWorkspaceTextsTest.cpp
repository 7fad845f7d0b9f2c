// SPDX-License-Identifier: GPL-3.0-or-later
// The workspace's texts that follow from a value alone: the elapsed clock,
// the strip's lines, the error notice's headline, the sheets' identities.
#include "research/view/ResearchActivityLines.h"
#include "research/view/ResearchElapsedText.h"
#include "research/view/ResearchErrorNotice.h"
#include "research/view/ResearchModal.h"
#include "research/view/ResearchPane.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the functions that turn plain values into workspace texts: a time span, a state or a
// message goes in, and a finished line, headline or identity comes out. No store or event loop
// takes part, so each result can be compared at once. The elapsed and strip cases count from this
// fixed UTC instant, which keeps them independent of the machine's clock.
const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

TEST(ResearchElapsedTextTest, MinutesBelowAnHourHoursFromOneAndNeverNegative)
{
    struct Case {
        qint64 milliseconds;
        const char* shown;
    };
    // Fractions of a second are dropped, so 59,900 ms shows 0:59. Hours appear from 3,600,000 ms
    // and do not roll over into days: 90,000,000 ms is 25:00:00. A clock that reads earlier than
    // the start gives 0:00.
    for (const Case& c : {Case{0, "0:00"}, Case{59'900, "0:59"}, Case{61'000, "1:01"}, Case{3'599'000, "59:59"},
                          Case{3'600'000, "1:00:00"}, Case{90'000'000, "25:00:00"}, Case{-5'000, "0:00"}}) {
        EXPECT_EQ(researchElapsedText(start, start.addMSecs(c.milliseconds)), QString::fromLatin1(c.shown))
            << c.milliseconds;
    }
}

TEST(ResearchActivityLinesTest, LinesFollowTheStoresState)
{
    ResearchActivityLines::State state;
    state.progressText = u"Reading sources…"_qs;
    state.engineProgressText = u"Reading sources…"_qs;
    state.startedAt = start;
    // 75 seconds after the start, which the elapsed line shows as 1:15.
    const QDateTime now = start.addSecs(75);

    // Equal lines show once; no characters, no characters line.
    ResearchActivityLines lines = ResearchActivityLines::of(state, now);
    EXPECT_EQ(lines.title, u"Reading sources…"_qs);
    EXPECT_TRUE(lines.detail.isEmpty());
    EXPECT_EQ(lines.elapsed, u"Elapsed: 1:15"_qs);
    EXPECT_TRUE(lines.characters.isEmpty());
    // Busy without a job (an import): no stop offered.
    EXPECT_FALSE(lines.showsStop);

    state.engineProgressText = u"The local AI is generating a response…"_qs;
    // Exactly one, to bring out the singular “character”.
    state.generatedCharacters = 1;
    state.hasJob = true;
    lines = ResearchActivityLines::of(state, now);
    EXPECT_EQ(lines.detail, u"The local AI is generating a response…"_qs);
    EXPECT_EQ(lines.characters, u"1 response character received"_qs);
    EXPECT_TRUE(lines.showsStop);
    EXPECT_TRUE(lines.canStop);
    EXPECT_EQ(lines.stopTitle, u"Stop"_qs);

    // The progress text and the job are still set: stopping outranks them for the title and
    // disables the button.
    state.isStopping = true;
    lines = ResearchActivityLines::of(state, now);
    EXPECT_EQ(lines.title, u"Stopping after the current operation…"_qs);
    EXPECT_EQ(lines.stopTitle, u"Stopping…"_qs);
    EXPECT_FALSE(lines.canStop);

    // Nothing said and no start time: "Working…" and no clock.
    lines = ResearchActivityLines::of({}, now);
    EXPECT_EQ(lines.title, u"Working…"_qs);
    EXPECT_TRUE(lines.elapsed.isEmpty());
}

TEST(ResearchErrorNoticeTest, TechnicalOrLongMessagesGoBehindAHeadline)
{
    const QString generic = u"This operation could not be completed. Open details for the cause and next steps."_qs;
    const QString import = u"Some sources could not be imported. Open details to see which files need attention."_qs;
    struct Case {
        QString message;
        QString headline; // empty: the message itself
    };
    const QString plain = u"Research is busy. Wait for the current task to finish."_qs;
    // The cases sit on both sides of each rule: 400 characters pass and 401 do not. A leading file
    // name with a colon and a space gives the import headline, even when the message has several
    // lines. An eighteen-letter ending or a missing space after the colon does not count as a file
    // name, so those messages show as they are. Mentioning JSON or a file path is enough for the
    // generic headline, however short the message.
    const std::vector<Case> cases{
        {plain, {}},
        {QString(400, u'a'), {}},
        {QString(401, u'a'), generic},
        {u"First line.\nSecond line."_qs, generic},
        {u"notes.pdf: The file is damaged."_qs, import},
        {u"a.txt: unreadable\nb.epub: no text"_qs, import},
        {u"The answer was not valid JSON."_qs, generic},
        {u"Could not read /home/ann/book.txt."_qs, generic},
        {u"notes.superlongextension: broken"_qs, {}},
        {u"notes.pdf:broken"_qs, {}},
    };
    for (const Case& c : cases) {
        const bool details = !c.headline.isEmpty();
        EXPECT_EQ(ResearchErrorNotice::needsDetails(c.message), details) << c.message.left(60).toStdString();
        EXPECT_EQ(ResearchErrorNotice::headline(c.message), details ? c.headline : c.message)
            << c.message.left(60).toStdString();
    }
    // 400 user-perceived characters: an accent joined to its letter counts once.
    QString accented;
    // Each round adds a letter and a combining accent, so the string holds 800 UTF-16 units but
    // 400 visible characters. Counting units would push it over the limit.
    for (int i = 0; i < 400; ++i)
        accented += u"e\u0301"_qs;
    EXPECT_FALSE(ResearchErrorNotice::needsDetails(accented));
}

TEST(ResearchModalTest, IdentitiesNameTheSheetAndItsRecordButNotTheRange)
{
    const QUuid id = QUuid::fromString(u"11111111-2222-4333-8444-555555555555"_qs);
    EXPECT_EQ(ResearchModal::reader(id).id(), u"reader-11111111-2222-4333-8444-555555555555"_qs);
    // A reader opened at another range is still the same sheet, because the range stays out of the
    // identity.
    EXPECT_EQ(ResearchModal::reader(id, ResearchModal::Range{4, 5}).id(), ResearchModal::reader(id).id());
    EXPECT_EQ(ResearchModal::metadata(id).id(), u"metadata-11111111-2222-4333-8444-555555555555"_qs);
    EXPECT_EQ(ResearchModal::rename(id).id(), u"rename-11111111-2222-4333-8444-555555555555"_qs);
    // The prefix is not always the function's name: addSources gives “sources-” and sourceUsage
    // gives “source-usage-”.
    EXPECT_EQ(ResearchModal::addSources(id).id(), u"sources-11111111-2222-4333-8444-555555555555"_qs);
    EXPECT_EQ(ResearchModal::sourceUsage(id).id(), u"source-usage-11111111-2222-4333-8444-555555555555"_qs);
    // A paste concerns no record, so its kind alone is the identity.
    EXPECT_EQ(ResearchModal::paste().id(), u"paste"_qs);
    // The match is case-sensitive, and an unknown value gives no pane instead of a default one.
    EXPECT_EQ(researchPaneFromRawValue(u"Passages"_qs), ResearchPane::passages);
    EXPECT_EQ(researchPaneFromRawValue(u"passages"_qs), std::nullopt);
}

} // namespace
} // namespace qm
