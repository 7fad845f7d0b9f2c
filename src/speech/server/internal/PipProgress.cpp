// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/internal/PipProgress.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace qm::internal {

void PipProgress::reset(qint64 packagesTotal)
{
    m_total = packagesTotal;
    m_seen = 0;
    m_fileFraction = 0;
    m_lastPublishedPercent = -1;
}

PipProgress::Effect PipProgress::handleLine(const QString& line)
{
    // "Progress <done> of <total>": pip's raw progress bar for the file it downloads.
    if (line.startsWith(QStringLiteral("Progress "))) {
        const QStringList pieces = line.split(u' ', Qt::SkipEmptyParts);
        Effect effect;
        if (pieces.size() >= 4) {
            bool doneOk = false;
            bool totalOk = false;
            const double done = pieces.at(1).toDouble(&doneOk);
            const double total = pieces.at(3).toDouble(&totalOk);
            // Only a fraction within 0-1 is taken: a negative count, or a
            // total so small the quotient overflows, cannot move the bar
            // outside its range (nor make the percent an impossible integer).
            if (doneOk && totalOk && total > 0 && std::isfinite(done) && std::isfinite(total)) {
                m_fileFraction = std::clamp(done / total, 0.0, 1.0);
                effect = publishDownloadProgress();
            }
        }
        effect.consumed = true;
        return effect;
    }
    if (line.startsWith(QStringLiteral("Collecting ")) || line.startsWith(QStringLiteral("Requirement already satisfied"))) {
        m_seen = std::min(m_seen + 1, std::max<qint64>(m_total, 1));
        m_fileFraction = 0;
        return publishDownloadProgress();
    }
    if (line.startsWith(QStringLiteral("Installing collected packages"))) {
        m_seen = m_total;
        m_fileFraction = 1;
        return {false, localizedFromDefaults(QStringLiteral("Installing the voice runtime packages…")), 1.0};
    }
    return {};
}

PipProgress::Effect PipProgress::publishDownloadProgress()
{
    if (m_total <= 0 || m_seen <= 0)
        return {};
    const double overall = std::min((double(m_seen - 1) + m_fileFraction) / double(m_total), 1.0);
    const auto percent = static_cast<qint64>(std::trunc(100 * overall));
    if (percent == m_lastPublishedPercent)
        return {};
    m_lastPublishedPercent = percent;
    const QString format = localizedCount(QStringLiteral("Downloading the voice runtime… %d of %d packages"), m_total);
    return {false, formatPlaceholders(format, {QString::number(m_seen), QString::number(m_total)}), overall};
}

} // namespace qm::internal
