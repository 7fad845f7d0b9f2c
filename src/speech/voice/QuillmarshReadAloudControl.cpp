// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/QuillmarshReadAloudControl.h"

#include "speech/voice/QuillmarshSpeechSynthesizer.h"

namespace qm {

// The router is held by reference and must outlive this control. Calls pass on unchanged, with no
// state kept here.
void QuillmarshReadAloudControl::speak(const QString& text, const std::optional<QString>& languageHint)
{
    m_router.speak(text, languageHint);
}

void QuillmarshReadAloudControl::stop()
{
    m_router.stop();
}

} // namespace qm
