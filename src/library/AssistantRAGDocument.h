// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/AssistantRAGSource.h"

#include <QString>

namespace qm {

// The whole text of one source, handed to chunking and retrieval; every offset
// of a location counts into `text`.
struct AssistantRAGDocument {
    AssistantRAGSource source;
    QString text;

    friend bool operator==(const AssistantRAGDocument&, const AssistantRAGDocument&) = default;
};

} // namespace qm
