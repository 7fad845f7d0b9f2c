// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/TextChunking.h"

#include "base/text/Graphemes.h"

#include <algorithm>

namespace qm::TranslationEngine {
namespace {

// Cuts text into pieces measured in user-perceived characters and joins their outputs again. Whole
// paragraphs are packed together first; one that is too long is packed by sentences, and a run of
// sentences still too long is cut inside a window. Each piece records the separator to put before
// it, so joining depends on outputs and pieces keeping the same order. Halving a piece runs the
// same splitter with a smaller limit and cuts by count when that does not help.
qsizetype count(const QString& text)
{
    return graphemeCount(text);
}

// The characters of `a + separator + b` from the counts of its parts: only
// the characters at the two seams can merge (a carriage return before a line
// feed, a combining mark after a space), so only they are counted again.
qsizetype joinedCount(const QString& a, qsizetype aCount, const QString& separator, const QString& b,
                      qsizetype bCount)
{
    const qsizetype separatorCount = count(separator);
    const QString left = a.isEmpty() ? QString() : a.mid(graphemesBefore(a, a.size(), 1));
    const QString right = b.left(graphemesAfter(b, 0, 1));
    const qsizetype apart = (left.isEmpty() ? 0 : 1) + separatorCount + (right.isEmpty() ? 0 : 1);
    // `apart` is what the seam characters count separately. With "\r" before "\n\n" and "x" after
    // it, that is 4, but joined they count 3, so 1 comes off the sum.
    return aCount + separatorCount + bCount - (apart - count(left + separator + right));
}

bool endsClosed(const QString& run)
{
    if (run.isEmpty())
        return false;
    static const QString closing = u".!?…\"»'"_qs;
    return closing.contains(run.back());
}

// The cut of one window of an oversized piece, in characters from its start.
qsizetype cutInWindow(const QStringList& chars, qsizetype start, qsizetype limit)
{
    // Only the last quarter of the window is searched for a boundary, so pieces do not get very
    // short: a limit of 100 searches positions 75 to 99.
    const qsizetype tailLength = std::max<qsizetype>(1, limit / 4);
    const qsizetype tailStart = limit - tailLength;
    auto at = [&](qsizetype i) -> const QString& { return chars[start + i]; };
    qsizetype cut = -1;
    for (qsizetype i = limit - 1; i >= tailStart; --i) {
        if (at(i) == u"<"_qs) {
            // A cut at 0 would give an empty piece and the caller's loop would not advance.
            if (i != 0)
                cut = i; // before a tag, so no tag is split
            break;
        }
    }
    if (cut < 0) {
        cut = limit;
        for (qsizetype i = limit - 1; i >= tailStart; --i) {
            if (at(i) == u" "_qs || at(i) == u"\n"_qs) {
                // The cut goes after the white space, which stays with the earlier piece, so that
                // plain joining restores the text.
                if (i != 0)
                    cut = i + 1;
                break;
            }
        }
    }
    // Never inside a character entity such as "&amp;".
    for (qsizetype i = cut - 1; i >= 0; --i) {
        // Going back from the cut, a semicolon met first means that an earlier entity is already
        // closed.
        if (at(i) == u";"_qs)
            break;
        if (at(i) == u"&"_qs) {
            // With the cut at 100 and "&" at 96, the cut moves back to 96. An ampersand more than
            // 10 characters back is taken as plain text.
            if (cut - i <= 10 && i != 0)
                cut = i;
            break;
        }
    }
    return cut == 0 ? limit : cut;
}

} // namespace

QStringList cutOversizedPiece(const QString& text, qsizetype limit)
{
    // A limit of 0 or less leaves no window to cut, so the text comes back whole.
    if (limit <= 0 || count(text) <= limit)
        return {text};
    const QStringList chars = graphemes(text);
    QStringList pieces;
    qsizetype start = 0;
    // The window must lie wholly inside the text, which this condition ensures. Each cut is
    // between 1 and `limit`, so the loop advances.
    while (chars.size() - start > limit) {
        const qsizetype cut = cutInWindow(chars, start, limit);
        pieces.append(chars.mid(start, cut).join(QString()));
        start += cut;
    }
    if (start < chars.size())
        pieces.append(chars.mid(start).join(QString()));
    return pieces;
}

std::vector<TextPiece> splitIntoChunks(const QString& text, qsizetype limit)
{
    static const QString paragraphBreak = u"\n\n"_qs;
    static const QString sentenceEnd = u". "_qs;
    std::vector<TextPiece> result;
    QString current;
    qsizetype currentCount = 0;
    auto emitCurrent = [&] {
        result.push_back({current, result.empty() ? QString() : paragraphBreak});
        current.clear();
        currentCount = 0;
    };
    for (const QString& paragraph : text.split(paragraphBreak)) {
        // Blank paragraphs are dropped, so a longer run of empty lines comes back as one paragraph
        // break.
        if (paragraph.trimmed().isEmpty())
            continue;
        const qsizetype paragraphCount = count(paragraph);
        if (paragraphCount <= limit) {
            // The separator counts too: at a limit of 10, paragraphs of 4 and 4 fit together (4 +
            // 2 + 4), while 5 and 4 do not.
            const qsizetype candidateCount = current.isEmpty()
                                                 ? paragraphCount
                                                 : joinedCount(current, currentCount, paragraphBreak, paragraph,
                                                               paragraphCount);
            if (candidateCount > limit) {
                emitCurrent();
                current = paragraph;
                currentCount = paragraphCount;
            } else {
                current = current.isEmpty() ? paragraph : current + paragraphBreak + paragraph;
                currentCount = candidateCount;
            }
            continue;
        }
        // The packed paragraphs have to go out before the long one, or the order would change.
        if (!current.isEmpty())
            emitCurrent();
        bool firstOfParagraph = true;
        auto closeRun = [&](QString run, bool addStop) {
            // Splitting at ". " removed the stop, so a run that ends at such a place gets it back.
            // This can take a full run to `limit` + 1, which is why the cutting comes afterwards.
            if (addStop && !endsClosed(run))
                run += u'.';
            const QStringList pieces = cutOversizedPiece(run, limit);
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                QString separator;
                // Only the first piece of a run gets a separator: a paragraph break for the first
                // run, a space for later ones. Pieces cut inside a run join directly, as nothing
                // was removed between them.
                if (i == 0 && !result.empty())
                    separator = firstOfParagraph ? u"\n\n"_qs : u" "_qs;
                result.push_back({pieces[i], separator});
            }
            firstOfParagraph = false;
        };
        QString run;
        qsizetype runCount = 0;
        for (const QString& sentence : paragraph.split(sentenceEnd)) {
            const qsizetype sentenceCount = count(sentence);
            if (run.isEmpty()) {
                run = sentence;
                runCount = sentenceCount;
                continue;
            }
            const qsizetype candidateCount = joinedCount(run, runCount, sentenceEnd, sentence, sentenceCount);
            if (candidateCount <= limit) {
                run += sentenceEnd + sentence;
                runCount = candidateCount;
            } else {
                closeRun(run, true);
                run = sentence;
                runCount = sentenceCount;
            }
        }
        // The last run lost no stop in the split, so none is added.
        if (!run.isEmpty())
            closeRun(run, false);
    }
    if (!current.isEmpty())
        emitCurrent();
    return result;
}

std::vector<TextPiece> splitInHalf(const QString& text)
{
    const qsizetype n = count(text);
    // A single character cannot be divided and comes back as one piece, so a caller that halves
    // repeatedly must watch for that.
    if (n < 2)
        return {{text, QString()}};
    const qsizetype half = n / 2;
    std::vector<TextPiece> pieces = splitIntoChunks(text, half);
    // Every piece has to be shorter than the input, or halving again would make no progress.
    const bool usable = pieces.size() >= 2 && std::all_of(pieces.begin(), pieces.end(), [&](const TextPiece& piece) {
                            return count(piece.text) < n;
                        });
    if (usable)
        return pieces;
    // Cuts by count alone: 9 characters give 4 and 5.
    const QString first = leadingGraphemes(text, half);
    return {{first, QString()}, {text.mid(first.size()), QString()}};
}

QString reassembleChunks(const QStringList& outputs, const std::vector<TextPiece>& pieces)
{
    QString result;
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        // Needs at least as many pieces as outputs. The first piece's separator is not read.
        if (i > 0)
            result += pieces[size_t(i)].separator;
        result += outputs[i];
    }
    return result;
}

} // namespace qm::TranslationEngine
