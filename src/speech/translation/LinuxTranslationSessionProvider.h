// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/translation/TranslationSessionProvider.h"

namespace qm {

// This platform has no system translation service: no host is ever mounted,
// so every request is refused as having no host.
class LinuxTranslationSessionProvider final : public TranslationSessionProvider {
public:
    bool exists() const override { return false; }
    void translate(const QString& text, const TranslationConfiguration& configuration, Completion completion) override;
};

} // namespace qm
