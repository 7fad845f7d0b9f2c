// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGLocation.h"
#include "library/AssistantRAGSource.h"

#include <QString>

#include <optional>

namespace qm {

// One located piece of a document, carrying its whole source.
struct AssistantRAGChunk {
    QString id;
    AssistantRAGSource source;
    QString text;
    AssistantRAGLocation location;
    std::optional<QString> languageCode;

    friend bool operator==(const AssistantRAGChunk&, const AssistantRAGChunk&) = default;
};

} // namespace qm
