// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/ocr/ReadingOrder.h"

#include <cmath>
#include <vector>

namespace qm::StructuredDocumentOCR {

namespace {

// A stable merge sort that stays in bounds whatever `before` answers: the
// within-a-row order compares with a tolerance and is not transitive.
template <typename Before>
void mergeSort(QList<ReadingBlock>& blocks, Before before)
{
    const qsizetype n = blocks.size();
    QList<ReadingBlock> buffer(n);
    for (qsizetype width = 1; width < n; width *= 2) {
        for (qsizetype low = 0; low < n; low += 2 * width) {
            const qsizetype middle = std::min(low + width, n);
            const qsizetype high = std::min(low + 2 * width, n);
            qsizetype i = low;
            qsizetype j = middle;
            qsizetype k = low;
            while (i < middle && j < high)
                buffer[k++] = before(blocks[j], blocks[i]) ? blocks[j++] : blocks[i++];
            while (i < middle)
                buffer[k++] = blocks[i++];
            while (j < high)
                buffer[k++] = blocks[j++];
        }
        blocks.swap(buffer);
    }
}

bool topDownBefore(const ReadingBlock& a, const ReadingBlock& b)
{
    if (a.top() != b.top())
        return a.top() > b.top();
    if (a.left() != b.left())
        return a.left() < b.left();
    return a.priority < b.priority;
}

bool centreBefore(const ReadingBlock& a, const ReadingBlock& b)
{
    if (a.centre() != b.centre())
        return a.centre() < b.centre();
    return a.top() > b.top();
}

bool withinRowBefore(const ReadingBlock& a, const ReadingBlock& b)
{
    if (std::abs(a.left() - b.left()) > 0.005)
        return a.left() < b.left();
    return a.priority < b.priority;
}

bool isFullWidth(const ReadingBlock& block)
{
    return block.frame.width() >= 0.6 || (block.left() <= 0.34 && block.right() >= 0.66);
}

} // namespace

QList<ReadingBlock> rowOrderedBlocks(const QList<ReadingBlock>& blocks)
{
    QList<ReadingBlock> sorted = blocks;
    mergeSort(sorted, topDownBefore);
    struct Row {
        double anchorTop;
        QList<ReadingBlock> blocks;
    };
    std::vector<Row> rows;
    for (const ReadingBlock& block : std::as_const(sorted)) {
        if (!rows.empty()) {
            const double t = 0.45 * block.frame.height();
            const double tolerance = t < 0.06 ? std::max(t, 0.015) : 0.06;
            if (std::abs(rows.back().anchorTop - block.top()) <= tolerance) {
                rows.back().blocks.append(block);
                continue;
            }
        }
        rows.push_back({block.top(), {block}});
    }
    QList<ReadingBlock> out;
    out.reserve(blocks.size());
    for (Row& row : rows) {
        mergeSort(row.blocks, withinRowBefore);
        out.append(row.blocks);
    }
    return out;
}

QList<ReadingBlock> columnOrderedBlocks(const QList<ReadingBlock>& blocks)
{
    const qsizetype n = blocks.size();
    if (n < 4)
        return rowOrderedBlocks(blocks);
    QList<ReadingBlock> byCentre = blocks;
    mergeSort(byCentre, centreBefore);
    qsizetype split = -1;
    double bestGap = 0;
    for (qsizetype i = 1; i < n; ++i) {
        const double gap = byCentre[i].centre() - byCentre[i - 1].centre();
        if (gap > bestGap) {
            bestGap = gap;
            split = i;
        }
    }
    if (split < 0 || bestGap < 0.18 || split < 2 || n - split < 2)
        return rowOrderedBlocks(blocks);
    const QList<ReadingBlock> left = byCentre.mid(0, split);
    const QList<ReadingBlock> right = byCentre.mid(split);
    double largestLeftRight = -INFINITY;
    for (const ReadingBlock& block : left)
        largestLeftRight = std::max(largestLeftRight, block.right());
    double smallestRightLeft = INFINITY;
    for (const ReadingBlock& block : right)
        smallestRightLeft = std::min(smallestRightLeft, block.left());
    if (smallestRightLeft - largestLeftRight < 0.025)
        return rowOrderedBlocks(blocks);
    const double boundary = (byCentre[split - 1].centre() + byCentre[split].centre()) * 0.5;
    const bool leftFits = std::all_of(left.cbegin(), left.cend(),
                                      [boundary](const ReadingBlock& b) { return b.right() <= boundary + 0.02; });
    const bool rightFits = std::all_of(right.cbegin(), right.cend(),
                                       [boundary](const ReadingBlock& b) { return b.left() >= boundary - 0.02; });
    if (!leftFits || !rightFits)
        return rowOrderedBlocks(blocks);
    return rowOrderedBlocks(left) + rowOrderedBlocks(right);
}

QString orderedText(const QList<ReadingBlock>& blocks, const QString& separator)
{
    QList<ReadingBlock> kept;
    for (const ReadingBlock& block : blocks) {
        if (!block.text.trimmed().isEmpty())
            kept.append(block);
    }
    mergeSort(kept, topDownBefore);
    QList<ReadingBlock> output;
    QList<ReadingBlock> band;
    for (const ReadingBlock& block : std::as_const(kept)) {
        if (isFullWidth(block)) {
            if (!band.isEmpty()) {
                output.append(columnOrderedBlocks(band));
                band.clear();
            }
            output.append(block);
        } else {
            band.append(block);
        }
    }
    if (!band.isEmpty())
        output.append(columnOrderedBlocks(band));
    QStringList texts;
    texts.reserve(output.size());
    for (const ReadingBlock& block : std::as_const(output))
        texts.append(block.text);
    return texts.join(separator);
}

} // namespace qm::StructuredDocumentOCR
