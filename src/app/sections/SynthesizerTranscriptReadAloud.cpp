// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/SynthesizerTranscriptReadAloud.h"

#include "speech/voice/QuillmarshSpeechSynthesizer.h"

namespace qm {

// Passes read-aloud calls straight to the synthesiser and re-emits its speaking change. No state
// is kept here, so isSpeaking() also reports speech that other code started on the same
// synthesiser, which is held by reference and must outlive this object.
SynthesizerTranscriptReadAloud::SynthesizerTranscriptReadAloud(QuillmarshSpeechSynthesizer& synthesizer,
                                                               QObject* parent)
    : TranscriptReadAloud(parent), m_synthesizer(synthesizer)
{
    connect(&m_synthesizer, &QuillmarshSpeechSynthesizer::isSpeakingChanged, this,
            &TranscriptReadAloud::isSpeakingChanged);
}

bool SynthesizerTranscriptReadAloud::isSpeaking() const
{
    return m_synthesizer.isSpeaking();
}

void SynthesizerTranscriptReadAloud::speak(const QString& text, const std::optional<QString>& language)
{
    m_synthesizer.speak(text, language);
}

void SynthesizerTranscriptReadAloud::stop()
{
    m_synthesizer.stop();
}

} // namespace qm
