// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PlacementLog.h"

namespace qm {

void PlacementLog::note(const QString& part, const QRectF& rectInWindow)
{
    write(part, rectInWindow, QStringLiteral("in the window"));
}

void PlacementLog::noteOnScreen(const QString& part, const QRectF& rectOnScreen)
{
    write(part, rectOnScreen, QStringLiteral("on the screen"));
}

void PlacementLog::write(const QString& part, const QRectF& rect, const QString& where)
{
    if (m_placements.value(part) == rect)
        return;
    m_placements.insert(part, rect);
    m_channel.debug(QStringLiteral("%1 %2 at %3,%4 size %5x%6 %7")
                        .arg(m_prefix, part)
                        .arg(qRound(rect.x()))
                        .arg(qRound(rect.y()))
                        .arg(qRound(rect.width()))
                        .arg(qRound(rect.height()))
                        .arg(where));
}

} // namespace qm
