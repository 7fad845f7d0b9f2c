// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SanitizedFileName.h"

#include "base/text/Graphemes.h"

#include <QList>

#include <algorithm>
#include <optional>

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

bool isOnlyDots(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'.'; });
}

} // namespace

QString sanitizedFileName(const QString& text, qsizetype maxLength)
{
    QString name = withUnsafeCharactersAsSpaces(text);
    // One pass, no overlap: three spaces become two, four become two.
    name.replace(QStringLiteral("  "), QStringLiteral(" "));
    name = trimmed(name, isSeparator);
    if (name.isEmpty())
        return QStringLiteral("Untitled");
    if (const auto cut = cutAfterCharacters(name, maxLength))
        name = trimmed(*cut, isSpaceSeparator);
    if (name.isEmpty() || isOnlyDots(name))
        return QStringLiteral("Untitled");
    return name;
}

} // namespace qm
