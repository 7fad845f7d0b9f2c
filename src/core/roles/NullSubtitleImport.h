// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/SubtitleImport.h"

namespace qm {

// No subtitle readers: the extractor then treats these files as unsupported.
class NullSubtitleImport final : public NullRole<SubtitleImport> {
public:
    NullSubtitleImport() : NullRole(QStringLiteral("Subtitle import")) {}
    std::optional<QString> parse(const QString&, const QString&) override { return noted(std::optional<QString>()); }
};

} // namespace qm
