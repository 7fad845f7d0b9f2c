// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TextTranslationControl.h"

namespace qm {

// Dictation's translate step over the current translation client: the
// backend it finds (no job controller publishes one yet), thinking off,
// style natural; none when no backend is found.
class ClientTextTranslation final : public TextTranslationControl {
public:
    std::optional<QString> translate(const QString& text, const std::optional<QString>& sourceLanguage,
                                     const QString& targetLanguage, std::stop_token stop) override;
};

} // namespace qm
