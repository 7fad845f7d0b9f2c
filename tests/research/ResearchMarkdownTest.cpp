// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/AssistantResearchRouting.h"
#include "research/ResearchEngine.h"
#include "research/ResearchFixtures.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

const QString countRule = QStringLiteral(
    "Literal whole words/phrases in the complete extracted text; overlapping phrase occurrences are counted. No stemming "
    "or accent folding (\u0451 \u2260 \u0435). Spaces and punctuation inside the phrase must match exactly. Letters, "
    "combining marks, numbers and underscore form words; apostrophes (' \u2019 \u02BC) and hyphens (- \u2010 \u2011) "
    "join words only when internal.");

// 2025-03-01T14:05:09Z in seconds since 2001-01-01.
constexpr double march2025 = 762530709;

TEST(ResearchMarkdown, AnEmptyCollectionHasItsHeaderNotesAndEmptySections)
{
    ResearchDossier dossier = test::researchDossier({});
    dossier.createdAt = march2025;
    dossier.updatedAt = march2025 + 0.75;
    const QString expected =
        "# Rivers\n\nTopic: rivers in the novel\n\nDossier: AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE\n"
        "Created: 2025-03-01T14:05:09Z\nUpdated: 2025-03-01T14:05:09Z\n"
        "Scan status: ready; processed 0 / 0 sections.\nChunking version: 1; extraction version: 2.\n\n"
        "Scan coverage describes processed text, not a guarantee that the model found every relevant passage. Counts "
        "apply to extracted text; OCR or extraction omissions can affect them.\n\n## Sources\n\n"
        "## Evidence\n\nNo verified quotations have been saved.\n\n"
        "## Literal counts\n\n" + countRule + "\n\n"
        "## Analyses\n\nModel-generated interpretations must be checked against their evidence citations. They do not "
        "add new source facts.\n";
    EXPECT_EQ(ResearchEngine::markdownExport(dossier, {}).toStdString(), expected.toStdString());
}

// A collection of one source and one missing one, an included passage and an
// excluded one of the missing source, a count and two analyses: every field
// the export prints, some with characters Markdown would read.
struct SmallCollection {
    ResearchSource source;
    ResearchDossier dossier;
    ResearchEvidence passage;
};

SmallCollection smallCollection()
{
    ResearchSource source = test::researchSource("The ````` river.");
    source.createdAt = march2025;
    source.bibliography = {" ", "Ann *A*", "", "ru"};
    source.sections = {{"", 0, 10, 3, "OEBPS/c1.xhtml"}, {"Two", 5, 20, {}, {}}};
    source.warnings = {"odd\nline"};
    source.originalRelativePath = "x/y";
    const QUuid missing = QUuid::fromString(QStringLiteral("99999999-9999-4999-8999-999999999999"));
    ResearchDossier dossier = test::researchDossier({source});
    dossier.sourceIDs.push_back(missing);
    dossier.title = "A [b] #c\nd";
    dossier.topic = AssistantResearchRouting::followupPrefix + "{\"latestReply\":\"only this\",\"previousReply\":\"no\"}";
    dossier.createdAt = dossier.updatedAt = march2025;
    dossier.status = ResearchRunStatus::paused;
    dossier.processedChunkIDs = {"c", "c"};
    dossier.totalChunks = 2;
    ResearchEvidence passage = ResearchEngine::parseExtraction(
        "{\"evidence\":[{\"quote\":\"````` river\",\"relation\":\"indirect\",\"reason\":\"a_b\"}]}",
        ResearchEngine::chunks(source).front(), source).front();
    passage.note = "n";
    passage.tags = {"t1", "t|2"};
    ResearchEvidence orphan = passage;
    orphan.id = QUuid::fromString(QStringLiteral("BBBBBBBB-0000-4000-8000-000000000001"));
    orphan.sourceID = missing;
    orphan.contextBefore.clear();
    orphan.contextAfter.clear();
    orphan.note.clear();
    orphan.tags.clear();
    orphan.sourceDigest.reset();
    orphan.isIncluded = false;
    dossier.evidence = {passage, orphan};
    dossier.counts = {{QUuid::createUuid(), "river", false, {{source.id, 1}, {missing, 2}}, march2025}};
    const QString cited = "Claim [E:" + passage.id.toString(QUuid::WithoutBraces).toLower() + "] and [E:"
                          + missing.toString(QUuid::WithoutBraces).toUpper() + "].";
    ResearchAnalysis historical{QUuid::createUuid(), "Why?", cited, march2025, std::nullopt};
    ResearchAnalysisWork work;
    work.status = ResearchRunStatus::running;
    work.batchCount = 2;
    work.sourceContexts = {{source.id, "notes.txt", {"", "Ann", "", "ru"}}};
    ResearchAnalysis resumable{QUuid::createUuid(), "How?", QString(), march2025, work};
    dossier.analyses = {historical, resumable};
    return {source, dossier, passage};
}

TEST(ResearchMarkdown, ASmallCollectionPrintsSourcesPassagesCountsAndCitedAnalyses)
{
    const auto [source, dossier, passage] = smallCollection();
    const QString id = passage.id.toString(QUuid::WithoutBraces);
    const QString upper = id.toUpper();
    const QString expected =
        "# A \\[b\\] \\#c d\n\nTopic: only this\n\nDossier: AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE\n"
        "Created: 2025-03-01T14:05:09Z\nUpdated: 2025-03-01T14:05:09Z\n"
        "Scan status: paused; processed 1 / 2 sections.\nChunking version: 1; extraction version: 2.\n\n"
        "Scan coverage describes processed text, not a guarantee that the model found every relevant passage. Counts "
        "apply to extracted text; OCR or extraction omissions can affect them.\n\n## Sources\n\n"
        "### notes.txt\n\nSource ID: 11111111-2222-4333-8444-555555555555\n"
        "Original filename / source label: notes.txt\nExtracted text SHA-256: `" + source.digest + "`\n"
        "Snapshot created: 2025-03-01T14:05:09Z; UTF-16 length: 16.\nAuthor: Ann \\*A\\*\nLanguage: ru\n"
        "Original file preserved locally: yes.\n\nExtraction warnings:\n- odd line\n\n"
        "- Source 99999999-9999-4999-8999-999999999999: snapshot unavailable.\n"
        "## Evidence\n\n"
        "<a id=\"evidence-" + id.toLower() + "\"></a>\n### Passage 1\n\nEvidence ID: [E:" + upper + "]\n"
        "Source: notes.txt (11111111-2222-4333-8444-555555555555)\n"
        "Location: UTF-16 [4, 15) in the immutable extracted text.\nRelation: indirect; review: included.\n"
        "Attribution: Ann \\*A\\*.\nSource locations:\n- Untitled section \u2014 physical page 3 (document part: OEBPS/c1.xhtml)\n- Two\n"
        "Source text SHA-256: `" + source.digest + "`\n\nQuotation:\n\n``````text\n````` river\n``````\n\n"
        "Reason: a\\_b\n\nContext before:\n\n```text\nThe \n```\n\nContext after:\n\n```text\n.\n```\n\n"
        "Note: n\n\nTags: t1, t\\|2\n\n"
        "<a id=\"evidence-bbbbbbbb-0000-4000-8000-000000000001\"></a>\n### Passage 2\n\n"
        "Evidence ID: [E:BBBBBBBB-0000-4000-8000-000000000001]\nSource: 99999999-9999-4999-8999-999999999999 "
        "(99999999-9999-4999-8999-999999999999)\nLocation: UTF-16 [4, 15) in the immutable extracted text.\n"
        "Relation: indirect; review: excluded.\n\nQuotation:\n\n``````text\n````` river\n``````\n\nReason: a\\_b\n\n"
        "## Literal counts\n\n" + countRule + "\n\n### river\n\nCase-sensitive: no; counted: 2025-03-01T14:05:09Z.\n\n"
        "| Source | Count |\n| --- | ---: |\n| notes.txt | 1 |\n| 99999999-9999-4999-8999-999999999999 | 2 |\n"
        "| **Total** | **3** |\n\n"
        "## Analyses\n\nModel-generated interpretations must be checked against their evidence citations. They do not "
        "add new source facts.\n\n"
        "### Why?\n\nCreated: 2025-03-01T14:05:09Z\nHistorical analysis: no resumable processing checkpoint is available.\n\n"
        "Claim [1](#evidence-" + id.toLower() + ") and \\[E\\:99999999\\-9999\\-4999\\-8999\\-999999999999\\]\\.\n\n"
        "### How?\n\nCreated: 2025-03-01T14:05:09Z\nAnalysis status: running (incomplete).\n"
        "Evidence batches analyzed: 0 / 2.\nSource scan at analysis start: 0 / 0 sections; passages included: 0.\n"
        "Combined interpretation: not yet available; synthesis rounds completed: 0.\n\n"
        "This analysis uses the passages, notes and bibliography saved when it started. Later edits to the collection "
        "do not change that snapshot.\n\nSource attribution at analysis start:\n"
        "- Ann; notes.txt; ru (source 11111111-2222-4333-8444-555555555555)\n\nNo analysis claims have been saved yet.\n";
    EXPECT_EQ(ResearchEngine::markdownExport(dossier, {source}).toStdString(), expected.toStdString());
}

TEST(ResearchMarkdown, ATopicThatOnlyLooksLikeAFollowUpIsShownWhole)
{
    const QString broken = AssistantResearchRouting::followupPrefix + "{not json";
    EXPECT_EQ(AssistantResearchRouting::shownTopic(broken), broken);
    EXPECT_EQ(AssistantResearchRouting::shownTopic(AssistantResearchRouting::followupPrefix + "{\"latestReply\":\"r\"}"), "r");
    EXPECT_EQ(ResearchEngine::markdownEscaped("a!/:@[`{~ b"), "a\\!\\/\\:\\@\\[\\`\\{\\~ b");
    EXPECT_EQ(ResearchEngine::fencedBlock("plain"), "```text\nplain\n```");
}

} // namespace
} // namespace qm
