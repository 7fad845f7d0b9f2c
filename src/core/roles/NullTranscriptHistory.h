// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/TranscriptHistory.h"

namespace qm {

// No library: no items.
class NullTranscriptHistory final : public NullRole<TranscriptHistory> {
public:
    NullTranscriptHistory() : NullRole(QStringLiteral("The transcript library")) {}
    QList<Entry> items() override { return noted(QList<Entry>{}); }
};

} // namespace qm
