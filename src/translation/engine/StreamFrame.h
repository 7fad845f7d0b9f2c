// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm::TranslationEngine {

// One decoded frame of a streamed model reply.
struct StreamFrame {
    QString content;
    QString thinking;
    std::optional<QString> finishReason;
    bool done = false;

    bool operator==(const StreamFrame&) const = default;
};

} // namespace qm::TranslationEngine
