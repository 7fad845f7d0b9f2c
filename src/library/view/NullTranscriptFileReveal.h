// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "library/view/TranscriptFileReveal.h"

namespace qm {

// No readable mirror in this build: no item has a file to show.
class NullTranscriptFileReveal final : public NullRole<TranscriptFileReveal> {
public:
    NullTranscriptFileReveal() : NullRole(QStringLiteral("The readable transcript mirror")) {}
    bool hasReadableFile(const HistoryItem&) override { return noted(false); }
    void reveal(const HistoryItem&) override { noteUse(); }
};

} // namespace qm
