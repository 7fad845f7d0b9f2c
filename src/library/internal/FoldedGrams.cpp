// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/FoldedGrams.h"

#include <algorithm>

namespace qm::library {

namespace {

// Each unit as the case-insensitive comparison sees it. A surrogate is kept
// as it is: a query holding one has no needle and is compared with the texts
// themselves.
std::vector<char16_t> foldedUnits(const QString& text)
{
    const QString composed = composedForMatching(text);
    std::vector<char16_t> units;
    units.reserve(std::size_t(composed.size()));
    for (const QChar c : composed)
        units.push_back(c.isSurrogate() ? c.unicode() : c.toCaseFolded().unicode());
    return units;
}

} // namespace

QString composedForMatching(const QString& text)
{
    // Decomposed marks exist only after a base letter, so text without any
    // code point above Latin-1 is already composed and skips the costly
    // normalisation.
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return text.normalized(QString::NormalizationForm_C);
    }
    return text;
}

bool holdsLiterally(const QString& text, const QString& query)
{
    return composedForMatching(text).contains(composedForMatching(query), Qt::CaseInsensitive);
}

QByteArray foldedBytes(const QString& text)
{
    const std::vector<char16_t> units = foldedUnits(text);
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size())).toUtf8();
}

std::optional<QByteArray> foldedNeedle(const QString& query)
{
    const std::vector<char16_t> units = foldedUnits(query);
    for (const char16_t unit : units) {
        if (QChar::isSurrogate(unit) || unit == QChar::ReplacementCharacter)
            return std::nullopt;
    }
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size())).toUtf8();
}

std::vector<quint64> foldedRuns(QByteArrayView folded)
{
    std::vector<quint64> runs;
    if (folded.size() < 3)
        return runs;
    runs.reserve(std::size_t(folded.size()) * 2);
    const auto* bytes = reinterpret_cast<const quint8*>(folded.data());
    for (qsizetype i = 0; i + 3 <= folded.size(); ++i)
        runs.push_back(quint64(bytes[i]) << 16 | quint64(bytes[i + 1]) << 8 | bytes[i + 2]);
    // Runs of five within a word, tagged apart from the runs of three.
    qsizetype wordStart = 0; // the first byte of the word around i
    for (qsizetype i = 0; i < folded.size(); ++i) {
        if (bytes[i] <= 0x20) {
            wordStart = i + 1;
            continue;
        }
        if (i + 1 - wordStart < 5)
            continue;
        quint64 run = quint64(1) << 40;
        for (qsizetype j = i - 4; j <= i; ++j)
            run |= quint64(bytes[j]) << (8 * (i - j));
        runs.push_back(run);
    }
    // Sorted and made distinct: a text's runs are thousands, which a sorted
    // vector collects several times faster than a hash set.
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    return runs;
}

} // namespace qm::library
