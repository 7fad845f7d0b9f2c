// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SanitizedFileName.h"

#include "base/text/Graphemes.h"

#include <QList>

#include <optional>
#include <vector>

namespace qm {

namespace {

bool isReplaced(char32_t c)
{
    switch (c) {
    case U'/': case U':': case U'?': case U'"': case U'<':
    case U'>': case U'|': case U'\\': case U'*':
        return true;
    default:
        break;
    }
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

bool isSpaceSeparator(char32_t c)
{
    return QChar::category(c) == QChar::Separator_Space;
}

bool isSeparator(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Separator_Space || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

QString withUnsafeCharactersAsSpaces(const QString& text)
{
    QList<uint> scalars = text.toUcs4();
    for (uint& c : scalars) {
        if (isReplaced(char32_t(c)))
            c = U' ';
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()), scalars.size());
}

template <typename Predicate>
QString trimmed(const QString& text, Predicate trims)
{
    const QList<uint> scalars = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = scalars.size();
    while (begin < end && trims(char32_t(scalars[begin])))
        ++begin;
    while (end > begin && trims(char32_t(scalars[end - 1])))
        --end;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()) + begin, end - begin);
}

// The first `count` grapheme clusters of `text`, or nothing when the text has
// no more than that.
std::optional<QString> cutAfterCharacters(const QString& text, qsizetype count)
{
    if (count <= 0)
        return QString();
    QString leading = leadingGraphemes(text, count);
    if (leading.size() < text.size())
        return leading;
    return std::nullopt;
}

// A leading dot hides a file on Linux, and "." and ".." name folders: dots at
// the start go, with the spaces between them ("../../etc" becomes "etc").
QString withoutLeadingDots(const QString& text)
{
    qsizetype begin = 0;
    while (begin < text.size() && (text[begin] == u'.' || isSeparator(text[begin].unicode())))
        ++begin;
    return text.mid(begin);
}

// The UTF-8 length of text[0, i) for every position i.
std::vector<qsizetype> utf8Offsets(const QString& text)
{
    std::vector<qsizetype> offsets(size_t(text.size()) + 1, 0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A surrogate pair is four bytes, counted at its first half.
        const qsizetype bytes = unit < 0x80 ? 1 : unit < 0x800 ? 2 : QChar::isLowSurrogate(unit) ? 0
                                : QChar::isHighSurrogate(unit) ? 4 : 3;
        offsets[size_t(i) + 1] = offsets[size_t(i)] + bytes;
    }
    return offsets;
}

// The longest start of `text` that ends between two characters and is at most
// `maxBytes` long in UTF-8. When even the first character is longer (a letter
// under hundreds of marks), the cut falls between its code points instead.
QString leadingBytes(const QString& text, qsizetype maxBytes)
{
    // A UTF-16 unit is at most three bytes in UTF-8: most names fit unmeasured.
    if (text.size() * 3 <= maxBytes)
        return text;
    const std::vector<qsizetype> offsets = utf8Offsets(text);
    if (offsets.back() <= maxBytes)
        return text;
    qsizetype end = 0;
    for (const qsizetype boundary : graphemeBoundaries(text)) {
        if (offsets[size_t(boundary)] > maxBytes)
            break;
        end = boundary;
    }
    if (end == 0) {
        while (end < text.size() && offsets[size_t(end) + 1] <= maxBytes)
            ++end;
        if (end > 0 && text[end - 1].isHighSurrogate())
            --end;
    }
    return text.left(end);
}

} // namespace

QString sanitizedFileName(const QString& text, qsizetype maxLength)
{
    QString name = withUnsafeCharactersAsSpaces(text);
    // One pass, no overlap: three spaces become two, four become two.
    name.replace(QStringLiteral("  "), QStringLiteral(" "));
    name = withoutLeadingDots(trimmed(name, isSeparator));
    if (name.isEmpty())
        return QStringLiteral("Untitled");
    if (const auto cut = cutAfterCharacters(name, maxLength))
        name = trimmed(*cut, isSpaceSeparator);
    if (const QString cut = leadingBytes(name, sanitizedFileNameMaxBytes); cut.size() < name.size())
        name = trimmed(cut, isSpaceSeparator);
    if (name.isEmpty())
        return QStringLiteral("Untitled");
    return name;
}

} // namespace qm
