// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QString>

#include <optional>

namespace qm {

// Reading text aloud, as the views reach it: the voice the settings choose
// reads the text; problems show in the read-aloud state, never to the caller.
// Main thread.
class ReadAloudControl : public FeatureRole {
public:
    // `languageHint` is a locale or language code ("en-US", "ru") when the caller knows it.
    virtual void speak(const QString& text, const std::optional<QString>& languageHint) = 0;
    // Silences whatever is being read.
    virtual void stop() = 0;
};

} // namespace qm
