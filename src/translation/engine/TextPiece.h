// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::TranslationEngine {

// One piece of a cut text and the separator that stood before it in the
// source (empty for the first piece).
struct TextPiece {
    QString text;
    QString separator;

    bool operator==(const TextPiece&) const = default;
};

} // namespace qm::TranslationEngine
