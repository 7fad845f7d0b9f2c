// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text/GraphemeText.h"

#include "base/text/Graphemes.h"

#include <algorithm>

namespace qm {

GraphemeText::GraphemeText(QString text)
    : m_text(std::move(text))
    , m_boundaries(graphemeBoundaries(m_text))
{
}

qsizetype GraphemeText::unitAt(qsizetype character) const
{
    return m_boundaries[std::size_t(std::clamp<qsizetype>(character, 0, size()))];
}

std::optional<qsizetype> GraphemeText::characterAt(qsizetype unit) const
{
    const auto found = std::lower_bound(m_boundaries.begin(), m_boundaries.end(), unit);
    if (found == m_boundaries.end() || *found != unit)
        return std::nullopt;
    return qsizetype(found - m_boundaries.begin());
}

QStringView GraphemeText::slice(qsizetype from, qsizetype to) const
{
    const qsizetype begin = unitAt(from);
    const qsizetype end = std::max(begin, unitAt(to));
    return QStringView(m_text).sliced(begin, end - begin);
}

QString GraphemeText::last(qsizetype count) const
{
    return slice(size() - count, size()).toString();
}

std::optional<qsizetype> GraphemeText::find(const QString& needle) const
{
    // A code-unit match may begin or end inside a cluster (a base letter whose
    // combining mark the needle lacks); such a match is not an occurrence.
    for (qsizetype unit = m_text.indexOf(needle); unit >= 0; unit = m_text.indexOf(needle, unit + 1)) {
        const std::optional<qsizetype> start = characterAt(unit);
        if (start && characterAt(unit + needle.size()))
            return start;
    }
    return std::nullopt;
}

} // namespace qm
