// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/ReadAloudControl.h"

namespace qm {

class QuillmarshSpeechSynthesizer;

// Read-aloud for the views: every call goes to the read-aloud router.
class QuillmarshReadAloudControl final : public ReadAloudControl {
public:
    explicit QuillmarshReadAloudControl(QuillmarshSpeechSynthesizer& router) : m_router(router) {}
    void speak(const QString& text, const std::optional<QString>& languageHint) override;
    void stop() override;

private:
    QuillmarshSpeechSynthesizer& m_router;
};

} // namespace qm
