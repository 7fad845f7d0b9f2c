// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/ProductHealthUsageEvents.h"

#include "base/MainThread.h"
#include "core/roles/ProductHealthControl.h"

namespace qm {

ProductHealthUsageEvents::ProductHealthUsageEvents(std::shared_ptr<ProductHealthControl> health)
    : m_health(std::move(health))
{
}

void ProductHealthUsageEvents::record(const QString& name, const QMap<QString, double>& numbers,
                                      const QMap<QString, QString>& tags)
{
    postToMainThread([health = m_health, name, numbers, tags] { health->recordTelemetryEvent(name, numbers, tags); });
}

} // namespace qm
