// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace qm::library {

// The literal matching of the library list compares texts in canonical
// composition and ignoring letter case as QString does, one UTF-16 unit at a
// time. Its index keeps every text so folded, as UTF-8 bytes, and for some
// runs of those bytes the texts that hold them (foldedRuns): a query's folded
// bytes are held only by a text that holds each of the query's runs, so only
// such texts are compared.

// The text in canonical composition, as the matching compares it.
QString composedForMatching(const QString& text);

// Whether `text` holds `query` in canonical composition, ignoring letter case.
bool holdsLiterally(const QString& text, const QString& query);
// The same for a query already composed (composedForMatching), which many
// texts are compared with.
bool holdsComposed(const QString& text, const QString& composedQuery);

// The text composed and folded unit by unit as the comparison folds it, in
// UTF-8: the index keeps it, and its runs of three bytes.
QByteArray foldedBytes(const QString& text);
// The query so folded, when holding it as bytes in a text's folded bytes is
// the same as holdsLiterally: none for a query with units outside the Basic
// Multilingual Plane (QString folds those as pairs) or the replacement
// character (which stands in the bytes for a lone surrogate).
std::optional<QByteArray> foldedNeedle(const QString& query);

// The distinct runs of folded bytes (a text's foldedBytes or a query's
// foldedNeedle) that the index keeps, each as one number, ascending: every
// run of three bytes, and every run of five bytes within a word (without a
// space or control byte), which tell the words of a long text apart where
// its runs of three are mostly those of every other text. Which runs are
// taken depends only on their bytes, so a text holds every run of a query it
// holds. None for fewer than three bytes.
std::vector<quint64> foldedRuns(QByteArrayView folded);
// Whether a text's runs alone tell whether it holds the needle (a query's
// foldedNeedle): a needle of three bytes is a run itself, and so is one of
// five within a word. A broad query of that form then reads no text.
bool runsSettle(QByteArrayView needle);
// The same runs as foldedRuns in no particular order: a segment of the index
// sorts the runs of all its texts at once, which leaves sorting each text's
// own before that undone work.
std::vector<quint64> foldedRunsInAnyOrder(QByteArrayView folded);

// How the index keeps a text's folded bytes beside the UTF-8 bytes of the
// text itself (none: the text is not kept in UTF-8): nothing (an empty
// folding) when the two are the same, as in a text in small letters; a mark
// when they differ only in the capitals A to Z, as English does; the ranges
// that differ when they are as long, as other capitals are; else the folded
// bytes whole.
QByteArray foldingOf(std::optional<QByteArrayView> text, QByteArrayView folded);
// The folded bytes made again from the text's bytes and its folding, in
// `buffer` unless they are the text's or the folding's own; none for a
// folding not of this form or not of this text.
std::optional<QByteArrayView> foldedFrom(std::optional<QByteArrayView> text, QByteArrayView folding,
    QByteArray& buffer);
// The same for a piece of a text: the folded bytes from byte `from` on, as
// many as `piece` (the text's own bytes there) has, made again in `buffer`
// unless they are the piece's own, from the folding of the whole text of
// `textSize` bytes. None for a folding kept whole (the folded bytes are then
// the folding's own and differ in length from the text's), for one not of
// this form or not of this text, and for a piece outside the text.
std::optional<QByteArrayView> foldedPieceFrom(QByteArrayView piece, qsizetype from, qsizetype textSize,
    QByteArrayView folding, QByteArray& buffer);

// Whether the folded bytes of such a piece (foldedPieceFrom) hold `needle`
// (foldedNeedle): compared in the piece's own bytes where the folding
// differs from them in the capitals A to Z alone or not at all, and else in
// the folded bytes made in `buffer`. None as foldedPieceFrom gives none.
std::optional<bool> foldedPieceHolds(QByteArrayView piece, qsizetype from, qsizetype textSize,
    QByteArrayView folding, QByteArrayView needle, QByteArray& buffer);

// The folded bytes when the folding keeps them whole; none for any other.
std::optional<QByteArrayView> foldedKeptWhole(QByteArrayView folding);

// Whether folded bytes hold a needle (foldedNeedle) as bytes.
bool foldedHolds(QByteArrayView folded, QByteArrayView needle);

} // namespace qm::library
