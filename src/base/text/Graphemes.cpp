// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text/Graphemes.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <memory>

namespace qm {

namespace {

// ICU's character break iterator finds extended grapheme clusters from any
// position without analysing the text before it, so a step or a boundary test
// costs the same in a short note and in a source of many megabytes. One
// iterator per thread is opened once and pointed at each text in turn.
struct BreakIteratorClose {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

UBreakIterator* iteratorOver(QStringView text)
{
    thread_local std::unique_ptr<UBreakIterator, BreakIteratorClose> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UBreakIterator, BreakIteratorClose> opened(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
        return U_FAILURE(status) ? nullptr : std::move(opened);
    }();
    if (!iterator)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(iterator.get(), reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), &status);
    return U_FAILURE(status) ? nullptr : iterator.get();
}

// Below U+0300, and among the Greek and Cyrillic letters, every code unit is a
// character of its own (the combining marks of those scripts lie outside these
// ranges) except inside CR LF, and a break always follows CR or LF: most text
// needs no rule lookup.
bool isSimple(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x0300 || (u >= 0x0370 && u <= 0x0482) || (u >= 0x048A && u <= 0x052F);
}

// The boundary after the one at `at` (which must be one), or the text's size.
qsizetype stepForward(QStringView text, qsizetype at, UBreakIterator*& iterator)
{
    if (at >= text.size())
        return text.size();
    const QChar c = text.at(at);
    if (c == u'\r')
        return at + 1 < text.size() && text.at(at + 1) == u'\n' ? at + 2 : at + 1;
    if (c == u'\n' || (isSimple(c) && (at + 1 == text.size() || isSimple(text.at(at + 1)))))
        return at + 1;
    if (!iterator)
        iterator = iteratorOver(text);
    const int32_t next = iterator ? ubrk_following(iterator, int32_t(at)) : UBRK_DONE;
    return next == UBRK_DONE ? text.size() : qsizetype(next);
}

// The boundary before the one at `at` (which must be one), or 0.
qsizetype stepBack(QStringView text, qsizetype at, UBreakIterator*& iterator)
{
    if (at <= 0)
        return 0;
    const QChar c = text.at(at - 1);
    if (c == u'\n')
        return at >= 2 && text.at(at - 2) == u'\r' ? at - 2 : at - 1;
    if (c == u'\r' || (isSimple(c) && (at == 1 || isSimple(text.at(at - 2)))))
        return at - 1;
    if (!iterator)
        iterator = iteratorOver(text);
    const int32_t previous = iterator ? ubrk_preceding(iterator, int32_t(at)) : UBRK_DONE;
    return previous == UBRK_DONE ? 0 : qsizetype(previous);
}

} // namespace

std::vector<qsizetype> graphemeBoundaries(QStringView text)
{
    std::vector<qsizetype> boundaries{0};
    UBreakIterator* iterator = nullptr;
    for (qsizetype at = 0; at < text.size();) {
        at = stepForward(text, at, iterator);
        boundaries.push_back(at);
    }
    return boundaries;
}

QStringList graphemes(const QString& text)
{
    const std::vector<qsizetype> boundaries = graphemeBoundaries(text);
    QStringList characters;
    for (std::size_t i = 1; i < boundaries.size(); ++i)
        characters.append(text.mid(boundaries[i - 1], boundaries[i] - boundaries[i - 1]));
    return characters;
}

bool eachUnitIsAGrapheme(QStringView text)
{
    // Most texts are Latin-1, which Qt tells and searches for a CR many
    // units at a time; the others are walked unit by unit.
    if (QtPrivate::isLatin1(text))
        return !text.contains(u'\r');
    const char16_t* units = text.utf16();
    bool simple = true;
    for (qsizetype i = 0; i < text.size(); ++i)
        simple &= units[i] < 0x0300 && units[i] != u'\r';
    return simple;
}

qsizetype graphemeCount(QStringView text, qsizetype limit)
{
    UBreakIterator* iterator = nullptr;
    qsizetype count = 0;
    for (qsizetype at = 0; at < text.size() && count < limit; ++count) {
        // A simple unit before another (or at the end) is a character of
        // its own, as stepForward tells, without a call per unit: counting
        // every passage of a library's texts at its start walks them all.
        const QChar c = text.at(at);
        if (c != u'\r' && isSimple(c) && (at + 1 == text.size() || isSimple(text.at(at + 1))))
            ++at;
        else
            at = stepForward(text, at, iterator);
    }
    return count;
}

QString leadingGraphemes(const QString& text, qsizetype count)
{
    return text.left(graphemesAfter(text, 0, count));
}

bool isGraphemeBoundary(QStringView text, qsizetype position)
{
    if (position <= 0 || position >= text.size())
        return true;
    const QChar before = text.at(position - 1);
    const QChar after = text.at(position);
    if (isSimple(before) && isSimple(after))
        return !(before == u'\r' && after == u'\n');
    UBreakIterator* iterator = iteratorOver(text);
    return iterator ? bool(ubrk_isBoundary(iterator, int32_t(position)))
                    : !(before.isHighSurrogate() && after.isLowSurrogate());
}

qsizetype graphemesBefore(QStringView text, qsizetype position, qsizetype count)
{
    UBreakIterator* iterator = nullptr;
    qsizetype reached = std::clamp<qsizetype>(position, 0, text.size());
    for (qsizetype step = 0; step < count && reached > 0; ++step)
        reached = stepBack(text, reached, iterator);
    return reached;
}

qsizetype graphemesAfter(QStringView text, qsizetype position, qsizetype count)
{
    UBreakIterator* iterator = nullptr;
    qsizetype reached = std::clamp<qsizetype>(position, 0, text.size());
    for (qsizetype step = 0; step < count && reached < text.size(); ++step)
        reached = stepForward(text, reached, iterator);
    return reached;
}

} // namespace qm
