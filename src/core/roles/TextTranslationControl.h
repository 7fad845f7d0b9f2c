// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QString>

#include <optional>
#include <stop_token>

namespace qm {

// The translation client, as dictation reaches it to translate one short text
// with the server the user chose in the translation workspace, else one it
// finds. Blocking: call it from a worker thread.
class TextTranslationControl : public FeatureRole {
public:
    // The translated text (it may be empty), or none when no translation
    // server can be used. Throws with the failure's message when the server
    // fails; `CancellationError` once `stop` is requested.
    virtual std::optional<QString> translate(const QString& text, const std::optional<QString>& sourceLanguage,
                                             const QString& targetLanguage, std::stop_token stop = {}) = 0;
};

} // namespace qm
