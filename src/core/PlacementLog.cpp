// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PlacementLog.h"

namespace qm {

void PlacementLog::note(const QString& part, const QRectF& rectInWindow)
{
    if (m_placements.value(part) == rectInWindow)
        return;
    m_placements.insert(part, rectInWindow);
    m_channel.debug(QStringLiteral("%1 %2 at %3,%4 size %5x%6 in the window")
                        .arg(m_prefix, part)
                        .arg(qRound(rectInWindow.x()))
                        .arg(qRound(rectInWindow.y()))
                        .arg(qRound(rectInWindow.width()))
                        .arg(qRound(rectInWindow.height())));
}

} // namespace qm
