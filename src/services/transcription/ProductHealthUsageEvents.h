// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/UsageEvents.h"

#include <memory>

namespace qm {

class ProductHealthControl;

// Hands each event to the product-health role in a task of its own on the
// main thread, never waiting for it (the role is main-thread only; its null
// object keeps nothing until product health is part of the build).
class ProductHealthUsageEvents final : public UsageEvents {
public:
    explicit ProductHealthUsageEvents(std::shared_ptr<ProductHealthControl> health);
    void record(const QString& name, const QMap<QString, double>& numbers,
                const QMap<QString, QString>& tags) override;

private:
    std::shared_ptr<ProductHealthControl> m_health;
};

} // namespace qm
