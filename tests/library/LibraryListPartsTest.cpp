// SPDX-License-Identifier: GPL-3.0-or-later
// The parts the library list is built from, each on its own: the literal
// comparison, the folded titles, the rows and their grouping, the change
// between two lists of rows, and the editing state.
#include "library/HistoryItem.h"
#include "library/view/FoldedTitles.h"
#include "library/view/LibraryEditingState.h"
#include "library/view/LibraryListRows.h"
#include "library/view/LibraryLiteralMatching.h"
#include "library/view/LibraryRowsChange.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

TEST(LibraryLiteralMatching, IgnoresCaseButNotAccents)
{
    const QString decomposed = QStringLiteral("cafe") + QChar(0x0301);
    struct Case {
        QString text;
        QString query;
        bool found;
    };
    const Case cases[] = {
        {QStringLiteral("Café notes"), QStringLiteral("cafe"), false},
        {QStringLiteral("Café notes"), QStringLiteral("CAFÉ"), true},
        {decomposed, QStringLiteral("cafe"), false},
        {decomposed, QStringLiteral("café"), true},
        {QStringLiteral("Straße"), QStringLiteral("strasse"), false},
        {QStringLiteral("Привет мир"), QStringLiteral("МИР"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(containsLiterally(c.text, c.query), c.found) << c.text.toStdString() << " / " << c.query.toStdString();
}

// The list filters by titles and folders through their folded bytes until
// the texts' matching arrives: it finds exactly what the comparison of the
// strings finds, in either, and never a query across a title's end.
TEST(FoldedTitles, FindWhatTheLiteralComparisonFinds)
{
    std::vector<HistoryItem> items(6);
    items[0].sourceName = QStringLiteral("Café notes");
    items[1].sourceName = QStringLiteral("cafe") + QChar(0x0301);
    items[2].sourceName = QStringLiteral("Straße");
    items[2].folderName = QStringLiteral("Привет МИР");
    items[3].sourceName = QStringLiteral("end");
    items[4].sourceName = QStringLiteral("start");
    items[4].folderName = QStringLiteral("Ünïcode Folder");
    items[5].sourceName = QStringLiteral("ASCII Title [42] ~ MiXeD");
    const FoldedTitles titles(items);
    const QStringList queries = {"cafe", "CAFÉ", "café", "strasse", "STRASSE", "ß", "мир", "Привет м", "ndst", "end",
        "d", "ünï", "UNI", "folder", "  ", "e\u0301", "title [4", "mixed", "~ M", "ascii"};
    for (const QString& query : queries) {
        const auto held = titles.holding(query);
        ASSERT_TRUE(held) << query.toStdString();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const bool expected = containsLiterally(items[i].sourceName, query)
                || containsLiterally(items[i].folderName.value_or(QString()), query);
            EXPECT_EQ((*held)[i], expected) << query.toStdString() << " in item " << i;
        }
    }
    // A character outside the Basic Multilingual Plane is left to the strings.
    EXPECT_FALSE(titles.holding(QString::fromUcs4(U"\U0001F600")));
}

TEST(LibraryListRows, SortsAreStableAndUnnamedFoldersGetALabel)
{
    const QDateTime same(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
    const QUuid folder = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    auto make = [&](const QString& name, QDateTime at, std::optional<QUuid> folderID,
                    std::optional<QString> folderName) {
        HistoryItem made;
        made.sourceName = name;
        made.createdAt = at;
        made.folderID = folderID;
        made.folderName = folderName;
        return made;
    };
    // The first item of the "other" folder carries no name; its second one does.
    const std::vector<HistoryItem> items{
        make(QStringLiteral("first"), same, folder, QStringLiteral("Tied")),
        make(QStringLiteral("second"), same, folder, QStringLiteral("Tied")),
        make(QStringLiteral("unnamed"), same, other, std::nullopt),
        make(QStringLiteral("named"), same.addSecs(-1), other, QStringLiteral("Late name")),
    };
    const LibraryItemFacts facts(items);
    const std::vector<std::size_t> shown{0, 1, 2, 3};

    const auto groups = libraryFolderGroups(facts, shown);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(items[groups[0].positions[0]].sourceName, QStringLiteral("first"));
    EXPECT_EQ(items[groups[0].positions[1]].sourceName, QStringLiteral("second"));
    const std::vector<LibraryListRow> rows = libraryListRows(items, facts, shown, {});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].title(QStringLiteral("Folder")), QStringLiteral("Tied"));
    EXPECT_EQ(rows[1].title(QStringLiteral("Folder")), QStringLiteral("Folder"));
    EXPECT_EQ(rows[1].newest->sourceName, QStringLiteral("unnamed"));
}

// Rows named by letters (the same letter, the same id); an upper-case letter
// is a transcript, a lower-case one the folder header of the same id.
TEST(LibraryRowsChange, ReplacesOnlyTheRowsBetweenTheCommonEnds)
{
    QHash<QChar, QUuid> ids;
    const auto rowsOf = [&](const QString& letters) {
        std::vector<LibraryListRow> rows;
        for (const QChar letter : letters) {
            if (!ids.contains(letter.toUpper()))
                ids.insert(letter.toUpper(), QUuid::createUuid());
            LibraryListRow row;
            row.id = ids.value(letter.toUpper());
            row.isFolder = letter.isLower();
            rows.push_back(row);
        }
        return rows;
    };
    const struct {
        const char* from;
        const char* to;
        std::size_t head, removed, inserted;
    } cases[] = {
        {"ABC", "ABC", 3, 0, 0},
        {"ABC", "ABXC", 2, 0, 1},
        {"ABC", "BC", 0, 1, 0},
        {"ABC", "AXC", 1, 1, 1},
        {"AB", "XY", 0, 2, 2},
        {"AB", "", 0, 2, 0},
        {"", "AB", 0, 0, 2},
        // A repeated row counts once: the common ends never overlap.
        {"AA", "A", 1, 1, 0},
        {"A", "AA", 1, 0, 1},
        {"ABA", "A", 1, 2, 0},
        // A folder's header is not a transcript of the same id.
        {"aB", "AB", 0, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        const std::vector<LibraryListRow> from = rowsOf(QString::fromLatin1(c.from));
        const std::vector<LibraryListRow> to = rowsOf(QString::fromLatin1(c.to));
        const LibraryRowsChange change = LibraryRowsChange::between(from, to);
        EXPECT_EQ(change.head, c.head);
        EXPECT_EQ(change.removed, c.removed);
        EXPECT_EQ(change.inserted, c.inserted);
        // Applied, the old rows become as many as the new ones, each the same row.
        std::vector<LibraryListRow> applied = from;
        applied.erase(applied.begin() + std::ptrdiff_t(change.head),
            applied.begin() + std::ptrdiff_t(change.head + change.removed));
        applied.insert(applied.begin() + std::ptrdiff_t(change.head), to.begin() + std::ptrdiff_t(change.head),
            to.begin() + std::ptrdiff_t(change.head + change.inserted));
        ASSERT_EQ(applied.size(), to.size());
        for (std::size_t i = 0; i < to.size(); ++i)
            EXPECT_TRUE(applied[i].id == to[i].id && applied[i].isFolder == to[i].isFolder) << i;
    }
}

TEST(LibraryEditingState, ReportsOnlyRealChanges)
{
    LibraryEditingState state;
    QSignalSpy changed(&state, &LibraryEditingControl::changed);
    state.setEditing(true);
    state.setEditing(true);
    state.setEditing(false);
    EXPECT_FALSE(state.isEditing());
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
} // namespace qm::test
