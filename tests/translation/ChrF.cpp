// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/ChrF.h"

#include <QHash>

#include <algorithm>

namespace qm::test {
namespace {

// Scores a translation by the character n-grams it shares with a reference. Both texts become code
// points without white space; for every order the n-grams are counted with their repeats, and
// precision and recall are summed over the usable orders, then averaged into one F-score.
constexpr int maximumOrder = 6;
constexpr double beta = 2.0;

QList<uint> withoutSpaces(const QString& text)
{
    QList<uint> points;
    // UCS-4 keeps a character outside the BMP as one point, where UTF-16 would count two
    // surrogates.
    for (const uint point : text.toUcs4()) {
        if (!QChar::isSpace(point))
            points.append(point);
    }
    return points;
}

QHash<QList<uint>, int> ngrams(const QList<uint>& points, int order)
{
    QHash<QList<uint>, int> counts;
    // Three points at order 2 give starts 0 and 1; a text shorter than the order gives an empty
    // hash.
    for (qsizetype start = 0; start + order <= points.size(); ++start)
        ++counts[points.mid(start, order)];
    return counts;
}

} // namespace

double chrF(const QString& hypothesis, const QString& reference)
{
    const QList<uint> hypothesisPoints = withoutSpaces(hypothesis);
    const QList<uint> referencePoints = withoutSpaces(reference);
    double precisionSum = 0.0;
    double recallSum = 0.0;
    int orders = 0;
    for (int order = 1; order <= maximumOrder; ++order) {
        const QHash<QList<uint>, int> found = ngrams(hypothesisPoints, order);
        const QHash<QList<uint>, int> wanted = ngrams(referencePoints, order);
        int foundTotal = 0;
        int wantedTotal = 0;
        int matched = 0;
        for (auto it = found.begin(); it != found.end(); ++it) {
            foundTotal += it.value();
            // An absent n-gram reads as 0, and the minimum clips repeats: "aaa" against "a"
            // matches one of three.
            matched += std::min(it.value(), wanted.value(it.key()));
        }
        for (const int count : wanted)
            wantedTotal += count;
        // Orders longer than either text do not count, as sacreBLEU's
        // effective order leaves them out.
        if (foundTotal == 0 || wantedTotal == 0)
            continue;
        precisionSum += double(matched) / foundTotal;
        recallSum += double(matched) / wantedTotal;
        ++orders;
    }
    if (orders == 0)
        return 0.0;
    const double precision = precisionSum / orders;
    const double recall = recallSum / orders;
    // Without a shared n-gram the formula would divide zero by zero.
    if (precision + recall == 0.0)
        return 0.0;
    return 100.0 * (1 + beta * beta) * precision * recall / (beta * beta * precision + recall);
}

} // namespace qm::test
