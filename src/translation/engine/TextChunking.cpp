// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/TextChunking.h"

#include "base/text/Graphemes.h"

#include <algorithm>

namespace qm::TranslationEngine {
namespace {

qsizetype count(const QString& text)
{
    return graphemeCount(text);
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
    const qsizetype tailLength = std::max<qsizetype>(1, limit / 4);
    const qsizetype tailStart = limit - tailLength;
    auto at = [&](qsizetype i) -> const QString& { return chars[start + i]; };
    qsizetype cut = -1;
    for (qsizetype i = limit - 1; i >= tailStart; --i) {
        if (at(i) == u"<"_qs) {
            if (i != 0)
                cut = i; // before a tag, so no tag is split
            break;
        }
    }
    if (cut < 0) {
        cut = limit;
        for (qsizetype i = limit - 1; i >= tailStart; --i) {
            if (at(i) == u" "_qs || at(i) == u"\n"_qs) {
                if (i != 0)
                    cut = i + 1;
                break;
            }
        }
    }
    // Never inside a character entity such as "&amp;".
    for (qsizetype i = cut - 1; i >= 0; --i) {
        if (at(i) == u";"_qs)
            break;
        if (at(i) == u"&"_qs) {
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
    if (limit <= 0 || count(text) <= limit)
        return {text};
    const QStringList chars = graphemes(text);
    QStringList pieces;
    qsizetype start = 0;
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
    std::vector<TextPiece> result;
    QString current;
    auto emitCurrent = [&] {
        result.push_back({current, result.empty() ? QString() : u"\n\n"_qs});
        current.clear();
    };
    for (const QString& paragraph : text.split(u"\n\n"_qs)) {
        if (paragraph.trimmed().isEmpty())
            continue;
        if (count(paragraph) <= limit) {
            const QString candidate = current.isEmpty() ? paragraph : current + u"\n\n"_qs + paragraph;
            if (count(candidate) > limit) {
                emitCurrent();
                current = paragraph;
            } else {
                current = candidate;
            }
            continue;
        }
        if (!current.isEmpty())
            emitCurrent();
        bool firstOfParagraph = true;
        auto closeRun = [&](QString run, bool addStop) {
            if (addStop && !endsClosed(run))
                run += u'.';
            const QStringList pieces = cutOversizedPiece(run, limit);
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                QString separator;
                if (i == 0 && !result.empty())
                    separator = firstOfParagraph ? u"\n\n"_qs : u" "_qs;
                result.push_back({pieces[i], separator});
            }
            firstOfParagraph = false;
        };
        QString run;
        for (const QString& sentence : paragraph.split(u". "_qs)) {
            if (run.isEmpty()) {
                run = sentence;
                continue;
            }
            const QString candidate = run + u". "_qs + sentence;
            if (count(candidate) <= limit) {
                run = candidate;
            } else {
                closeRun(run, true);
                run = sentence;
            }
        }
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
    if (n < 2)
        return {{text, QString()}};
    const qsizetype half = n / 2;
    std::vector<TextPiece> pieces = splitIntoChunks(text, half);
    const bool usable = pieces.size() >= 2 && std::all_of(pieces.begin(), pieces.end(), [&](const TextPiece& piece) {
                            return count(piece.text) < n;
                        });
    if (usable)
        return pieces;
    const QString first = leadingGraphemes(text, half);
    return {{first, QString()}, {text.mid(first.size()), QString()}};
}

QString reassembleChunks(const QStringList& outputs, const std::vector<TextPiece>& pieces)
{
    QString result;
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        if (i > 0)
            result += pieces[size_t(i)].separator;
        result += outputs[i];
    }
    return result;
}

} // namespace qm::TranslationEngine
