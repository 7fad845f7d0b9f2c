// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/detail/FindPosition.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"

namespace qm {

// Moves a zero-based index around the rows with hits and words the position, counted from one, and
// the total for display.
void FindPosition::step(int delta)
{
    if (m_rowCount <= 0)
        return;
    if (!m_index) {
        m_index = delta < 0 ? m_rowCount - 1 : 0;
        return;
    }
    // C++ remainders keep the sign, so the row count is added back: from index 0 of 5, a step of
    // -1 gives -1, then 4.
    m_index = ((*m_index + delta) % m_rowCount + m_rowCount) % m_rowCount;
}

QString FindPosition::text() const
{
    if (m_rowCount <= 0)
        return {};
    const QString current = m_index ? QString::number(*m_index + 1) : QStringLiteral("–");
    return current + u'/' + QString::number(m_rowCount);
}

QString FindPosition::countText(int total)
{
    if (total <= 0)
        return localized(QStringLiteral("No matches"));
    return formatPlaceholders(localizedCount(QStringLiteral("%d matches"), total), {QString::number(total)});
}

} // namespace qm
