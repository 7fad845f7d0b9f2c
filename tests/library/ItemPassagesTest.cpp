// SPDX-License-Identifier: GPL-3.0-or-later
// What the library index keeps of an item's passages and tokens is what the
// search itself cuts and counts (documentIndexing::index): the same
// passages with the same ids, places and sizes, and every token with its
// title's count and each passage's, whatever the script, the marks, the
// characters outside the Basic Multilingual Plane or where the passages end.
#include "library/DocumentIndexer.h"
#include "library/LibrarySource.h"
#include "library/SearchVocabulary.h"
#include "library/internal/CutItem.h"
#include "library/internal/ItemPassages.h"
#include "library/internal/TermNumbers.h"

#include <gtest/gtest.h>

#include <map>

namespace qm::test {
namespace {

using library::ItemPassage;
using library::ItemPassages;

// The passages and counts as the search makes them, in the form the index keeps.
ItemPassages searchsOwn(const QUuid& id, const QString& title, const QString& text)
{
    SearchVocabulary vocabulary;
    const AssistantRAGDocument document{librarySource(id, librarySourceIdentifiers(id), title), text};
    const IndexedDocument indexed = documentIndexing::index(document, {}, vocabulary);
    ItemPassages made;
    std::map<QString, library::ItemTerm> terms;
    for (const auto& [token, count] : indexed.titleCounts)
        terms[vocabulary.tokenText(token)].titleCount = count;
    for (std::size_t number = 0; number < indexed.chunks.size(); ++number) {
        const IndexedChunk& chunk = indexed.chunks[number];
        made.passages.push_back({chunk.id, chunk.location.chunkIndex, chunk.location.startUTF16Offset,
            chunk.location.endUTF16Offset, chunk.characterCount, chunk.tokenCount});
        for (const auto& [token, count] : chunk.tokenCounts)
            terms[vocabulary.tokenText(token)].passageCounts.emplace_back(int(number), count);
    }
    for (auto& [text, term] : terms) {
        term.text = text;
        made.terms.push_back(std::move(term));
    }
    return made;
}

// Words of many kinds, enough of them to fill several passages, so that
// passages end within words and the overlap counts tokens twice.
QString longText()
{
    const QStringList words{QStringLiteral("Alpha"), QStringLiteral("бета"), QStringLiteral("ÉTÉ"),
        QStringLiteral("e\u0301cole"), QStringLiteral("42nd"), QStringLiteral("x"), QStringLiteral("किताब"),
        QStringLiteral("𝔘𝔫𝔦"), QStringLiteral("don't"), QStringLiteral("ÑANDÚ"), QStringLiteral("7")};
    QString text;
    for (int i = 0; i < 2'000; ++i)
        text += words[(i * 7 + i / 13) % words.size()] + (i % 17 == 0 ? QStringLiteral(".\n") : QStringLiteral(" "));
    return text;
}

// Every word a new one, so that the table of an item's tokens fills past the
// room its text's length gave it.
QString everyWordNew()
{
    QString text;
    for (int i = 0; i < 3'000; ++i)
        text += QStringLiteral("w%1q ").arg(i * 7919 % 100'003);
    return text;
}

struct ItemCase {
    const char* name;
    QString title;
    QString text;
};

std::vector<ItemCase> itemCases()
{
    return {
        {"empty", QString(), QString()},
        {"title only", QStringLiteral("Meeting notes Meeting"), QString()},
        {"short English", QStringLiteral("Call with Anna"), QStringLiteral("Anna said the call is at 10, not 9.")},
        {"Russian with ё and stress marks", QStringLiteral("Ёлка"), QStringLiteral("ёлка ЕЛКА зелё\u0301ная, о я")},
        {"marks that stay and single characters", QStringLiteral("कि"), QStringLiteral("कि किताब я яд a ab ٣ ٣٣")},
        {"outside the Basic Multilingual Plane", QStringLiteral("𝔘𝔫𝔦"), QStringLiteral("𝔘𝔫𝔦 😀 𝔘 ok😀ok")},
        {"several passages", QStringLiteral("Alpha and the 42nd"), longText()},
        // Passages whose characters are not their units: a CR LF is one, so
        // is a letter with its mark.
        {"several passages with CR LF", QStringLiteral("Lines"),
            longText().replace(QStringLiteral(".\n"), QStringLiteral(".\r\n"))},
        {"several passages with combining marks", QStringLiteral("Marks"),
            longText().replace(QStringLiteral("e "), QStringLiteral("e\u0301 "))},
        {"every word new", QStringLiteral("New words"), everyWordNew()},
        {"English in capitals", QStringLiteral("THE Call"), QStringLiteral("THE CALL, the call; The Call at 10:30.")},
    };
}

TEST(ItemPassages, TheIndexCutsAndCountsAsTheSearchDoes)
{
    for (const ItemCase& c : itemCases()) {
        SCOPED_TRACE(c.name);
        const QUuid id = QUuid::createUuidV5(QUuid(), QString::fromLatin1(c.name));
        const ItemPassages kept = library::itemPassages(id, c.title, c.text);
        const ItemPassages own = searchsOwn(id, c.title, c.text);
        EXPECT_EQ(kept.passages, own.passages);
        ASSERT_EQ(kept.terms.size(), own.terms.size());
        for (std::size_t i = 0; i < own.terms.size(); ++i) {
            EXPECT_EQ(kept.terms[i].text, own.terms[i].text);
            EXPECT_EQ(kept.terms[i].titleCount, own.terms[i].titleCount) << own.terms[i].text.toStdString();
            EXPECT_EQ(kept.terms[i].passageCounts, own.terms[i].passageCounts) << own.terms[i].text.toStdString();
        }
    }
    // The long text is the one that shows passages' ends and overlaps.
    EXPECT_GT(library::itemPassages(QUuid(), {}, longText()).passages.size(), 3u);
}

// A cut keeps each term's counts one after the other in the item's counts,
// each ending where its term says, the same whichever item was cut before
// on the thread; the numbers are the same for the same token in every item.
TEST(ItemPassages, ACutKeepsEveryTermsCountsInTermOrder)
{
    library::TermNumbers numbers({});
    QHash<QString, qint64> numbered;
    for (int round = 0; round < 2; ++round) {
        for (const ItemCase& c : itemCases()) {
            SCOPED_TRACE(c.name);
            HistoryItem item;
            item.id = QUuid::createUuidV5(QUuid(), QString::fromLatin1(c.name));
            item.sourceName = c.title;
            item.text = c.text;
            const ItemPassages own = library::itemPassages(item.id, c.title, c.text);
            const library::CutItem cut = library::cutItem(item, numbers);
            EXPECT_EQ(cut.passages, own.passages);
            ASSERT_EQ(cut.terms.size(), own.terms.size());
            qsizetype countsStart = 0;
            for (std::size_t i = 0; i < own.terms.size(); ++i) {
                const library::CutTerm& term = cut.terms[i];
                const QString& text = own.terms[i].text;
                EXPECT_EQ(term.titleCount, own.terms[i].titleCount) << text.toStdString();
                EXPECT_EQ(cut.counts.mid(countsStart, term.countsEnd - countsStart),
                    library::encodeCounts(own.terms[i].passageCounts))
                    << text.toStdString();
                countsStart = term.countsEnd;
                const qint64 before = numbered.value(text, -1);
                EXPECT_TRUE(before < 0 || before == term.id) << text.toStdString();
                numbered.insert(text, term.id);
            }
            EXPECT_EQ(countsStart, cut.counts.size());
        }
    }
    // The numbers' tokens reach the index once each, beside the cuts.
    QHash<QString, qint64> told;
    for (const auto& [number, text] : numbers.takeNew())
        told.insert(text, number);
    EXPECT_EQ(told, numbered);
}

} // namespace
} // namespace qm::test
