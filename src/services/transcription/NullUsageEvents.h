// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/UsageEvents.h"

namespace qm {

// Keeps no usage record: every event is dropped.
class NullUsageEvents final : public UsageEvents {
public:
    void record(const QString&, const QMap<QString, double>&, const QMap<QString, QString>&) override {}
};

} // namespace qm
