// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/FoldedGrams.h"

#include "library/internal/AsciiTokens.h"
#include "library/internal/BytesSearch.h"
#include "library/internal/DistinctRuns.h"
#include "library/internal/Leb128.h"
#include "library/internal/RadixSort.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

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

namespace {

// Decomposed marks exist only after a base letter, so text without any code
// point above Latin-1 is already composed and skips the costly
// normalisation. Its units are joined by a plain or, which the compiler
// does many at a time: the titles of a whole library are asked about for
// every query.
bool isComposedLatin1(const QString& text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    char16_t any = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        any |= units[i];
    return any <= 0xFF;
}

} // namespace

QString composedForMatching(const QString& text)
{
    return isComposedLatin1(text) ? text : text.normalized(QString::NormalizationForm_C);
}

bool holdsLiterally(const QString& text, const QString& query)
{
    return holdsComposed(text, composedForMatching(query));
}

bool holdsComposed(const QString& text, const QString& composedQuery)
{
    // A text already composed is searched as it is, without a copy of it.
    if (isComposedLatin1(text))
        return QStringView(text).contains(composedQuery, Qt::CaseInsensitive);
    return text.normalized(QString::NormalizationForm_C).contains(composedQuery, Qt::CaseInsensitive);
}

QByteArray foldedBytes(const QString& text)
{
    // ASCII is composed, folds to A to Z in small letters and is its own
    // UTF-8: an English text is folded in one pass over its units.
    if (isAsciiText(text)) {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        const char16_t* units = QStringView(text).utf16();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = units[i];
            bytes[i] = char(unit >= u'A' && unit <= u'Z' ? unit + (u'a' - u'A') : unit);
        }
        return bytes;
    }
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

namespace {

// Every distinct run of the text, in one pass: the last five bytes are kept
// as one number, whose low three bytes are the run of three ending there,
// and whole the run of five when they are all within a word. A run of five
// the text held before ends with a run of three it held as well, which is
// then not looked for again.
std::vector<quint64> distinctRuns(QByteArrayView folded)
{
    thread_local DistinctRuns runs;
    const auto* bytes = reinterpret_cast<const quint8*>(folded.data());
    quint8 any = 0;
    for (qsizetype i = 0; i < folded.size(); ++i)
        any |= bytes[i];
    runs.reset(folded.size(), any < 0x80);
    constexpr quint64 fiveBytes = (quint64(1) << 40) - 1;
    quint64 window = 0;
    qsizetype inWord = 0; // the bytes of the word that end at i, so far
    for (qsizetype i = 0; i < folded.size(); ++i) {
        window = (window << 8 | bytes[i]) & fiveBytes;
        inWord = bytes[i] <= 0x20 ? 0 : inWord + 1;
        // Runs of five within a word, tagged apart from the runs of three.
        if (inWord >= 5 && !runs.addFive(quint64(1) << 40 | window))
            continue;
        if (i >= 2)
            runs.addThree(window & 0xFFFFFF);
    }
    return runs.found();
}

} // namespace

std::vector<quint64> foldedRuns(QByteArrayView folded)
{
    if (folded.size() < 3)
        return {};
    std::vector<quint64> runs = distinctRuns(folded);
    sortByRadix(runs);
    return runs;
}

std::vector<quint64> foldedRunsInAnyOrder(QByteArrayView folded)
{
    if (folded.size() < 3)
        return {};
    return distinctRuns(folded);
}

bool runsSettle(QByteArrayView needle)
{
    const auto inWord = [](char byte) { return quint8(byte) > 0x20; };
    return needle.size() == 3 || (needle.size() == 5 && std::all_of(needle.begin(), needle.end(), inWord));
}

namespace {

constexpr char patched = 'P'; // (LEB128 bytes kept, LEB128 bytes replaced, the replacement)...
constexpr char whole = 'W';   // the folded bytes as they are
constexpr char lowered = 'L'; // the text's bytes with A to Z in small letters

// The bytes with A to Z in small letters and every other byte as it is,
// into `into` (of the same size).
void lowerAscii(QByteArrayView bytes, char* into)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        into[i] = byte >= 'A' && byte <= 'Z' ? char(byte + ('a' - 'A')) : byte;
    }
}

// Whether the folded bytes are the text's with A to Z in small letters, as
// they are for English and any text whose only capitals are those.
bool isLoweredAscii(QByteArrayView text, QByteArrayView folded)
{
    if (text.size() != folded.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (folded[i] != (byte >= 'A' && byte <= 'Z' ? char(byte + ('a' - 'A')) : byte))
            return false;
    }
    return true;
}
// Two differing ranges this close are kept as one: a range costs two numbers.
constexpr qsizetype rangeJoin = 3;

} // namespace

QByteArray foldingOf(std::optional<QByteArrayView> text, QByteArrayView folded)
{
    if (text && *text == folded)
        return {};
    // One byte instead of a range per capital.
    if (text && isLoweredAscii(*text, folded))
        return QByteArray(1, lowered);
    if (!text || text->size() != folded.size())
        return QByteArray(1, whole) + folded.toByteArray();
    QByteArray folding(1, patched);
    qsizetype kept = 0; // where the bytes kept since the last range begin
    qsizetype i = 0;
    while (i < folded.size()) {
        if ((*text)[i] == folded[i]) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        for (qsizetype same = 0; end < folded.size() && same <= rangeJoin; ++end)
            same = (*text)[end] == folded[end] ? same + 1 : 0;
        while ((*text)[end - 1] == folded[end - 1])
            --end;
        appendLeb128(folding, quint64(i - kept));
        appendLeb128(folding, quint64(end - i));
        folding.append(folded.sliced(i, end - i));
        kept = i = end;
    }
    // A text whose every byte differs is kept whole, which is no longer.
    return folding.size() > folded.size() ? QByteArray(1, whole) + folded.toByteArray() : folding;
}

namespace {

// Walks the ranges a patched folding replaces in a text of `textSize` bytes,
// handing each to `patch` as where it starts in the text and its folded
// bytes; false for a folding not of this form or not of this text.
template <typename Patch>
bool eachPatch(QByteArrayView folding, qsizetype textSize, Patch patch)
{
    // A patch changes a byte at least: an empty one is never written.
    if (folding.size() < 4 || folding[0] != patched)
        return false;
    qsizetype position = 1;
    qsizetype at = 0;
    while (position < folding.size()) {
        quint64 keep = 0;
        quint64 replaced = 0;
        if (!readLeb128(folding, position, keep) || !readLeb128(folding, position, replaced)
            || keep > quint64(textSize - at) || replaced > quint64(textSize - at - qsizetype(keep))
            || replaced > quint64(folding.size() - position))
            return false;
        at += qsizetype(keep);
        patch(at, folding.sliced(position, qsizetype(replaced)));
        at += qsizetype(replaced);
        position += qsizetype(replaced);
    }
    return true;
}

} // namespace

std::optional<QByteArrayView> foldedFrom(std::optional<QByteArrayView> text, QByteArrayView folding,
    QByteArray& buffer)
{
    if (folding.isEmpty())
        return text;
    if (folding[0] == whole)
        return folding.sliced(1);
    if (!text)
        return std::nullopt;
    if (folding[0] == lowered) {
        if (folding.size() != 1)
            return std::nullopt;
        buffer.resize(text->size());
        lowerAscii(*text, buffer.data());
        return QByteArrayView(buffer);
    }
    buffer = text->toByteArray();
    const bool patchedWhole = eachPatch(folding, buffer.size(), [&](qsizetype at, QByteArrayView bytes) {
        std::memcpy(buffer.data() + at, bytes.data(), std::size_t(bytes.size()));
    });
    if (!patchedWhole)
        return std::nullopt;
    return QByteArrayView(buffer);
}

std::optional<QByteArrayView> foldedPieceFrom(QByteArrayView piece, qsizetype from, qsizetype textSize,
    QByteArrayView folding, QByteArray& buffer)
{
    if (from < 0 || piece.size() > textSize - from)
        return std::nullopt;
    if (folding.isEmpty())
        return piece;
    if (folding[0] == lowered) {
        if (folding.size() != 1)
            return std::nullopt;
        buffer.resize(piece.size());
        lowerAscii(piece, buffer.data());
        return QByteArrayView(buffer);
    }
    // Copied into the buffer's own bytes, which the next piece reuses.
    buffer.resize(piece.size());
    if (!piece.isEmpty())
        std::memcpy(buffer.data(), piece.data(), std::size_t(piece.size()));
    const qsizetype end = from + piece.size();
    // Every range is walked, also those past the piece: a folding that does
    // not fit the whole text settles nothing.
    const bool fits = eachPatch(folding, textSize, [&](qsizetype at, QByteArrayView bytes) {
        const qsizetype begin = std::max(at, from);
        const qsizetype stop = std::min(at + bytes.size(), end);
        if (begin < stop)
            std::memcpy(buffer.data() + (begin - from), bytes.data() + (begin - at), std::size_t(stop - begin));
    });
    if (!fits)
        return std::nullopt;
    return QByteArrayView(buffer);
}

std::optional<bool> foldedPieceHolds(QByteArrayView piece, qsizetype from, qsizetype textSize,
    QByteArrayView folding, QByteArrayView needle, QByteArray& buffer)
{
    if (from < 0 || piece.size() > textSize - from)
        return std::nullopt;
    if (folding.isEmpty())
        return holdsBytes(piece, needle);
    if (folding[0] == lowered) {
        if (folding.size() != 1)
            return std::nullopt;
        return holdsBytesInSmallLetters(piece, needle);
    }
    const auto folded = foldedPieceFrom(piece, from, textSize, folding, buffer);
    if (!folded)
        return std::nullopt;
    return holdsBytes(*folded, needle);
}

std::optional<QByteArrayView> foldedKeptWhole(QByteArrayView folding)
{
    if (folding.isEmpty() || folding[0] != whole)
        return std::nullopt;
    return folding.sliced(1);
}

bool foldedHolds(QByteArrayView folded, QByteArrayView needle)
{
    return holdsBytes(folded, needle);
}

} // namespace qm::library
