// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/FoldedGrams.h"

#include <QSet>

#include <algorithm>
#include <bit>

namespace qm::library {

namespace {

// Fewer bits make a set that nearly every query passes; more would hold
// the memory of a long transcript for little gain.
constexpr qsizetype smallestBytes = 64;
constexpr qsizetype largestBytes = 32 * 1024;

// Each unit as the case-insensitive comparison sees it. A surrogate is kept
// as it is: a query holding one is never pruned, so no run of it is looked
// up, and the runs of the text around it need only be the same both times.
std::vector<char16_t> foldedUnits(const QString& text)
{
    const QString composed = composedForMatching(text);
    std::vector<char16_t> units;
    units.reserve(std::size_t(composed.size()));
    for (const QChar c : composed)
        units.push_back(c.isSurrogate() ? c.unicode() : c.toCaseFolded().unicode());
    return units;
}

// Runs of three units find rare words; runs of five also the pairs of
// common words a query of two words holds across their space.
constexpr std::size_t runLengths[] = {3, 5};

// Longer runs centred on a whitespace unit, this many units on either side
// of it: short runs of common words are shared by many other pairs of words,
// while a text has only a few thousand spaces to centre on. A text holding
// the query holds each of the query's centred runs centred on whitespace too,
// so taking only those keeps every text that holds it.
constexpr std::size_t centredReaches[] = {4, 7};

// Decided on the folded unit, the same way for texts and queries.
bool isSpaceUnit(char16_t unit)
{
    return QChar::isSpace(char32_t(unit));
}

quint32 runHash(const char16_t* run, std::size_t length)
{
    // The units mixed into 32 bits (a multiplicative hash per unit).
    quint64 hash = length;
    for (std::size_t i = 0; i < length; ++i)
        hash = (hash ^ run[i]) * 0x9E3779B97F4A7C15ull;
    return quint32(hash >> 32);
}

// Hands `take` the length and hash of each run centred on the unit at `at`
// that fits within the units, when that unit is whitespace. Texts and
// queries both take their centred runs here, so the two always agree.
template <typename Take>
void centredRunsAt(const std::vector<char16_t>& units, std::size_t at, const Take& take)
{
    if (!isSpaceUnit(units[at]))
        return;
    for (const std::size_t reach : centredReaches) {
        if (at >= reach && at + reach < units.size())
            take(2 * reach + 1, runHash(&units[at - reach], 2 * reach + 1));
    }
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

QByteArray foldedGramBits(const QString& text)
{
    const std::vector<char16_t> units = foldedUnits(text);
    // The distinct hashes, sorted: a text's runs are thousands, which a
    // sorted vector collects several times faster than a hash set.
    std::vector<quint32> hashes;
    hashes.reserve(units.size() * (std::size(runLengths) + 2));
    for (const std::size_t length : runLengths) {
        for (std::size_t i = 0; i + length <= units.size(); ++i)
            hashes.push_back(runHash(&units[i], length));
    }
    for (std::size_t i = 0; i < units.size(); ++i)
        centredRunsAt(units, i, [&](std::size_t, quint32 hash) { hashes.push_back(hash); });
    std::sort(hashes.begin(), hashes.end());
    hashes.erase(std::unique(hashes.begin(), hashes.end()), hashes.end());
    // Two to four bits per run: a run the text lacks passes one time in
    // three or so, and a query's several runs all pass for few such texts,
    // while the sets of a library of 100,000 items take half as much memory.
    const qsizetype bytes
        = std::clamp<qsizetype>(qsizetype(std::bit_ceil(std::size_t(hashes.size()))) / 4, smallestBytes, largestBytes);
    QByteArray bits(bytes, '\0');
    const quint32 mask = quint32(bytes * 8 - 1);
    for (const quint32 hash : hashes)
        bits[qsizetype((hash & mask) / 8)] = char(quint8(bits[qsizetype((hash & mask) / 8)]) | quint8(1u << (hash & 7)));
    return bits;
}

std::optional<std::vector<quint32>> foldedGramHashes(const QString& query)
{
    const std::vector<char16_t> units = foldedUnits(query);
    if (units.size() < 3)
        return std::nullopt;
    std::vector<std::pair<std::size_t, quint32>> runs; // by length
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (QChar::isSurrogate(units[i]))
            return std::nullopt;
        for (const std::size_t length : runLengths) {
            if (i + length <= units.size())
                runs.emplace_back(length, runHash(&units[i], length));
        }
        centredRunsAt(units, i, [&](std::size_t length, quint32 hash) { runs.emplace_back(length, hash); });
    }
    // The longest runs first: a text that lacks the query most often lacks
    // one of them, and is then told after the fewest looks into its bits.
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<quint32> hashes;
    QSet<quint32> taken;
    for (const auto& [length, hash] : runs) {
        if (!taken.contains(hash)) {
            taken.insert(hash);
            hashes.push_back(hash);
        }
    }
    return hashes;
}

bool mayHoldGrams(const QByteArray& bits, const std::vector<quint32>& hashes)
{
    const auto size = std::size_t(bits.size());
    if (size < std::size_t(smallestBytes) || !std::has_single_bit(size))
        return true;
    const quint32 mask = quint32(size * 8 - 1);
    const auto* bytes = reinterpret_cast<const quint8*>(bits.constData());
    return std::all_of(hashes.begin(), hashes.end(), [&](quint32 hash) {
        return (bytes[(hash & mask) / 8] >> (hash & 7)) & 1;
    });
}

} // namespace qm::library
