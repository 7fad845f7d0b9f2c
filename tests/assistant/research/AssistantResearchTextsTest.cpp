// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/AssistantResearchTexts.h"

#include "core/Localization.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using namespace AssistantResearchTexts;
using namespace std::chrono_literals;

// Pins the exact wording of the research answers built by the free functions under test, which
// take plain values and return strings. Counts, dossiers and sources are filled in by hand, so no
// store, model or event loop takes part. The helper below makes a source with a fresh id, and
// counts refer to sources by that id. Interface language comes from the shared user defaults,
// which the last test changes and then clears.
ResearchSource source(const QString& name, const QString& title = {}, const QStringList& warnings = {})
{
    ResearchSource made;
    made.id = QUuid::createUuid();
    made.displayName = name;
    made.bibliography.title = title;
    made.warnings = warnings;
    return made;
}

TEST(AssistantResearchTextsTest, AnExactCountListsEverySourceThatWasCounted)
{
    // This source has both a title and a display name, and its line shows the title. The next one
    // has no title, so its file name stands in.
    const ResearchSource notes = source(u"notes.txt"_qs, u"Field notes"_qs);
    const ResearchSource letters = source(u"Letters.pdf"_qs);
    const ResearchSource uncounted = source(u"Other"_qs);
    ResearchCountResult count;
    count.term = u"river"_qs;
    // The headline adds up every entry, 0 + 3 + 9 = 12, including both entries for the notes.
    // Lines follow the order of the source list, not of the counts, and a source without an entry
    // gets no line.
    count.counts = {{letters.id, 0}, {notes.id, 3}, {notes.id, 9}};
    EXPECT_EQ(countResultText(count, {notes, letters, uncounted}),
              u"“river” — 12 exact occurrences.\n"
              "\n"
              "Counted across the complete saved text, without AI. Case is ignored; word forms and translations are "
              "counted separately.\n"
              "\n"
              "- Field notes: 3\n"
              "- Letters.pdf: 0"_qs); // the first count of a source is its line

    // A term of several lines with brackets, counted nowhere, with a source that has warnings.
    count.term = u"[E:x]\nriver\r"_qs;
    count.counts = {{letters.id, 0}};
    // Brackets in a name come out escaped, as they do in the term, where the newline and the
    // carriage return each become one space. The warning's own text is not quoted; its presence
    // adds the closing paragraph.
    const ResearchSource scanned = source(u"[scan]"_qs, {}, {u"Recognised text."_qs});
    count.counts.push_back({scanned.id, 0});
    EXPECT_EQ(countResultText(count, {letters, scanned}),
              u"“\\[E:x\\] river ” — 0 exact occurrences.\n"
              "\n"
              "Counted across the complete saved text, without AI. Case is ignored; word forms and translations are "
              "counted separately.\n"
              "\n"
              "- Letters.pdf: 0\n"
              "- \\[scan\\]: 0\n"
              "\n"
              "Zero means the exact word or phrase was not found in the saved text. It does not count synonyms or "
              "another language.\n"
              "\n"
              "This answer uses the extracted text. Notes about extraction completeness and recognition are available "
              "in the saved research."_qs);
}

TEST(AssistantResearchTextsTest, ACollectionAnswerNamesItsOutcome)
{
    ResearchDossier dossier;
    dossier.processedChunkIDs = {u"a"_qs, u"b"_qs};
    dossier.totalChunks = 2;
    const QString tail = u"\n\nEvery extracted text part was reviewed; indirect connections may still be missed. Check "
                         "important quotations against the original."_qs;
    EXPECT_EQ(collectionResultText(dossier, {}),
              u"Research complete: 2 of 2 text parts reviewed; 0 passages saved.\n\nNo relevant passages were "
              "selected. This is a completed review, not a loading state. You can refine the topic and start another "
              "research task."_qs
                  + tail);
    // With no evidence left, a recorded deletion changes the explanation from nothing selected to
    // everything deleted. Splitting at newlines, field 2 is the paragraph after the headline and
    // the blank line.
    dossier.deletedEvidenceIDs = std::vector<QUuid>{QUuid::createUuid()};
    EXPECT_EQ(collectionResultText(dossier, {}).section(u'\n', 2, 2),
              u"All saved passages have been deleted. Source documents are kept."_qs);
    // The deleted id stays set here, so this also shows that one remaining passage outweighs
    // earlier deletions.
    dossier.evidence.resize(1);
    EXPECT_EQ(collectionResultText(dossier, {source(u"s"_qs, {}, {u"w"_qs})}),
              u"Research complete: 2 of 2 text parts reviewed; 1 passages saved.\n\nAll passages, source locations, "
              "context, and notes are saved in this collection."_qs
                  + tail
                  + u"\n\nThis answer uses the extracted text. Notes about extraction completeness and recognition are "
                    "available in the saved research."_qs);
}

TEST(AssistantResearchTextsTest, ElapsedTimeIsWholeMinutesAndTwoDigitSeconds)
{
    // Minutes are not folded into hours: 4503 s is 75 × 60 + 3, shown as 75:03. A negative span is
    // shown as zero.
    const struct {
        std::chrono::seconds elapsed;
        const char* shown;
    } cases[] = {{7s, "0:07"}, {65s, "1:05"}, {150s, "2:30"}, {4503s, "75:03"}, {7200s, "120:00"}, {-3s, "0:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(elapsedText(c.elapsed), QString::fromLatin1(c.shown));
    EXPECT_EQ(elapsedLine(7s, 0), u"Elapsed: 0:07 · Generated characters: 0"_qs);
}

TEST(AssistantResearchTextsTest, TextsFollowTheInterfaceLanguage)
{
    // The setting outlives this test, so it has to be removed at the end or later tests in the
    // same process would get translated texts. The checks are EXPECT, which carry on after a
    // failure and still reach the removal.
    UserDefaults::standard().setValue("ui.language", u"ru"_qs);
    ResearchCountResult count;
    count.term = u"река"_qs;
    EXPECT_TRUE(countResultText(count, {}).startsWith(u"«река» — точных вхождений: 0."_qs));
    EXPECT_EQ(elapsedLine(150s, 12), u"Прошло: 2:30 · Создано символов: 12"_qs);
    UserDefaults::standard().setValue("ui.language", u"es"_qs);
    EXPECT_EQ(reviewedLine(ResearchDossier{}), u"Partes revisadas: 0 de 0 · Fragmentos guardados: 0"_qs);
    UserDefaults::standard().remove("ui.language");
}

} // namespace
} // namespace qm::test
