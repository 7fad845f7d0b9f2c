// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/ResourcePressureMonitoring.h"

namespace qm {

// Stands in for the pressure monitor without watching anything: start and stop each just call
// noteUse, and no running flag is kept between them.
class NullResourcePressureMonitoring final : public NullRole<ResourcePressureMonitoring> {
public:
    NullResourcePressureMonitoring() : NullRole(QStringLiteral("The resource pressure monitor")) {}
    void start() override { noteUse(); }
    void stop() override { noteUse(); }
};

} // namespace qm
