// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "library/view/TranscriptReadAloud.h"

namespace qm {

// No read-aloud in this build: never speaking; a request is noted once.
class NullTranscriptReadAloud final : public NullRole<TranscriptReadAloud> {
public:
    NullTranscriptReadAloud() : NullRole(QStringLiteral("Read aloud")) {}
    bool isSpeaking() const override { return false; }
    void speak(const QString&, const std::optional<QString>&) override { noteUse(); }
    void stop() override { noteUse(); }
};

} // namespace qm
