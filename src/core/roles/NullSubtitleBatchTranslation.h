// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/SubtitleBatchTranslation.h"

#include <stdexcept>

namespace qm {

// Without the translation engine no built-in model is installed.
class NullSubtitleBatchTranslation final : public NullRole<SubtitleBatchTranslation> {
public:
    NullSubtitleBatchTranslation() : NullRole(QStringLiteral("Subtitle translation for dubbing")) {}
    bool isBuiltInModelInstalled() const override { return noted(false); }
    Result translate(const QString&, const std::optional<QString>&, const QString&, const ProgressCallback&,
                     const FallbackCallback&, std::stop_token) override
    {
        noteUse();
        throw std::runtime_error("The local translator is not part of this build.");
    }
};

} // namespace qm
