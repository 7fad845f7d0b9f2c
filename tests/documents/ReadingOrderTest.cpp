// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ocr/ReadingOrder.h"
#include "documents/ocr/StructuredPageText.h"

#include <gtest/gtest.h>

namespace qm::StructuredDocumentOCR {
namespace {

// A block from its left, right, top and height (y pointing up).
ReadingBlock block(const char* text, double left, double right, double top, double height = 0.03, std::int64_t priority = 0)
{
    return {QRectF(left, top - height, right - left, height), priority, QString::fromUtf8(text)};
}

QString lines(const QList<ReadingBlock>& blocks)
{
    return orderedText(blocks, QStringLiteral("\n"));
}

TEST(ReadingOrderTest, RowsJoinWithinTheirToleranceAndReadLeftToRight)
{
    EXPECT_EQ(lines({}), QString());
    EXPECT_EQ(lines({block("   ", 0.1, 0.2, 0.9)}), QString());
    EXPECT_EQ(lines({block(" word ", 0.1, 0.2, 0.9)}), QStringLiteral(" word "));
    // Tops 0.80 and 0.79 with height 0.03: tolerance 0.015, one row.
    EXPECT_EQ(lines({block("right", 0.5, 0.6, 0.80), block("left", 0.1, 0.2, 0.79)}), QStringLiteral("left\nright"));
    // Height 0.2 caps the tolerance at 0.06.
    EXPECT_EQ(lines({block("b", 0.5, 0.6, 0.80, 0.2), block("a", 0.1, 0.2, 0.745, 0.2)}), QStringLiteral("a\nb"));
    EXPECT_EQ(lines({block("b", 0.5, 0.6, 0.80, 0.2), block("a", 0.1, 0.2, 0.735, 0.2)}), QStringLiteral("b\na"));
    // Lefts within 0.005: priority decides, then the top-down order.
    EXPECT_EQ(rowOrderedBlocks({block("p3", 0.100, 0.2, 0.5, 0.03, 3), block("p1", 0.104, 0.2, 0.5, 0.03, 1)})
                  .front().text, QStringLiteral("p1"));
}

TEST(ReadingOrderTest, ABandWithAClearGutterIsReadColumnByColumn)
{
    const QList<ReadingBlock> band = {block("L1", 0.05, 0.40, 0.70), block("R1", 0.60, 0.90, 0.80),
                                      block("L2", 0.10, 0.40, 0.60), block("R2", 0.60, 0.95, 0.65)};
    EXPECT_EQ(lines(band), QStringLiteral("L1\nL2\nR1\nR2"));
    // The first block widened to 0.00–0.56 crosses the boundary: read by rows.
    QList<ReadingBlock> wide = band;
    wide[0] = block("L1", 0.00, 0.56, 0.70);
    EXPECT_EQ(lines(wide), QStringLiteral("R1\nL1\nR2\nL2"));
    // Three on the left and one on the right: a one-block column is no column.
    EXPECT_EQ(lines({block("a", 0.05, 0.3, 0.9), block("b", 0.05, 0.3, 0.8), block("c", 0.05, 0.3, 0.7),
                     block("d", 0.7, 0.9, 0.85)}),
              QStringLiteral("a\nd\nb\nc"));
    // Three narrow blocks side by side make one row.
    EXPECT_EQ(lines({block("3", 0.7, 0.8, 0.5), block("1", 0.1, 0.2, 0.5), block("2", 0.4, 0.5, 0.5)}),
              QStringLiteral("1\n2\n3"));
}

TEST(ReadingOrderTest, FullWidthBlocksSplitThePageIntoBands)
{
    const QList<ReadingBlock> page = {
        block("Title", 0.30, 0.70, 0.95), // width 0.4 but spans the middle: full width
        block("L1", 0.05, 0.40, 0.85), block("L2", 0.05, 0.40, 0.80), block("R1", 0.60, 0.95, 0.86),
        block("R2", 0.60, 0.95, 0.81), block("Heading", 0.35, 0.95, 0.60), // width 0.6
        block("L3", 0.05, 0.40, 0.50), block("L4", 0.05, 0.40, 0.45), block("R3", 0.60, 0.95, 0.50),
        block("R4", 0.60, 0.95, 0.45), block("narrow", 0.35, 0.90, 0.20)};
    // "narrow" (width 0.55) is no full-width block: it joins the second band
    // and bridges its gutter, so that band is read by rows.
    EXPECT_EQ(lines(page), QStringLiteral("Title\nL1\nL2\nR1\nR2\nHeading\nL3\nR3\nL4\nR4\nnarrow"));
}

TEST(ReadingOrderTest, TheRowOrderStaysInBoundsWithAnIntransitiveComparison)
{
    // Lefts 0.004 apart in a chain: within-row order is not transitive.
    QList<ReadingBlock> row;
    for (int i = 0; i < 200; ++i)
        row.append(block("x", 0.1 + 0.004 * ((i * 37) % 50), 0.2, 0.5, 0.03, (i * 7) % 4));
    EXPECT_EQ(rowOrderedBlocks(row).size(), 200);
}

TEST(StructuredPageTextTest, PagesBecomeHeadingsTablesListsAndNewParagraphs)
{
    PageReport titleOnly;
    titleOnly.title = PageReport::TextElement{QStringLiteral(" Report "), QRectF(0.1, 0.9, 0.8, 0.05)};
    EXPECT_EQ(pageText(titleOnly), QStringLiteral("# Report"));

    PageReport page;
    page.title = PageReport::TextElement{QStringLiteral("Budget"), QRectF(0.1, 0.9, 0.8, 0.05)};
    page.tables.append({{{QStringLiteral("Item"), QStringLiteral("Cost"), QStringLiteral("a|b")},
                         {QStringLiteral("Tea"), QStringLiteral("two\nlines")},
                         {QStringLiteral(" "), QString()}},
                        QRectF(0.1, 0.6, 0.8, 0.2)});
    page.lists.append({{{QStringLiteral("First point"), QString(), QStringLiteral("First point")},
                        {QStringLiteral("  "), QStringLiteral("2."), QString()},
                        {QStringLiteral("Second"), QStringLiteral("2."), QStringLiteral("Second")}},
                       QRectF(0.1, 0.4, 0.8, 0.15)});
    page.paragraphs = {{QStringLiteral("BUDGET"), QRectF(0.1, 0.3, 0.8, 0.05)},
                       {QStringLiteral("first   POINT"), QRectF(0.1, 0.25, 0.8, 0.05)},
                       {QStringLiteral("Closing words."), QRectF(0.1, 0.2, 0.8, 0.05)},
                       {QStringLiteral("Closing words."), QRectF(0.1, 0.1, 0.8, 0.05)}};
    EXPECT_EQ(pageText(page),
              QStringLiteral("# Budget\n\n| Item | Cost | a\\|b |\n| --- | --- | --- |\n| Tea | two lines |  |\n\n"
                             "• First point\n2. Second\n\nClosing words.\n\nClosing words."));

    PageReport empty;
    empty.text = QStringLiteral("  whole page  ");
    PageReport nothing;
    EXPECT_EQ(documentText({empty, nothing, titleOnly}), QStringLiteral("whole page\n\n# Report"));
    EXPECT_EQ(markdownTable({{QStringLiteral(" ")}}), QString());
    EXPECT_EQ(listText({{QString(), QStringLiteral(" ")}}), QString());
}

} // namespace
} // namespace qm::StructuredDocumentOCR
