// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantAttachment.h"
#include "research/ResearchSource.h"

#include <QString>

#include <optional>

namespace qm {

// What the importer hands to the store to keep one attachment; it lives only
// in memory. With a research source, the source's text must equal
// `extractedText` and `researchOriginalURL` names the attached file itself.
struct AssistantPreparedAttachment {
    AssistantAttachment attachment; // relative paths already chosen
    QString extractedText;
    std::optional<QString> sourceImageURL; // local file path of the image to keep
    std::optional<ResearchSource> researchSource;
    std::optional<QString> researchOriginalURL; // local file path of the original document
};

} // namespace qm
