// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/TranscriptReadAloud.h"

namespace qm {

class QuillmarshSpeechSynthesizer;

// The transcript detail's read-aloud over the application's speech
// synthesiser: its speaking state and its speak and stop calls.
class SynthesizerTranscriptReadAloud final : public TranscriptReadAloud {
    Q_OBJECT

public:
    explicit SynthesizerTranscriptReadAloud(QuillmarshSpeechSynthesizer& synthesizer, QObject* parent = nullptr);

    bool isSpeaking() const override;
    void speak(const QString& text, const std::optional<QString>& language) override;
    void stop() override;

private:
    QuillmarshSpeechSynthesizer& m_synthesizer;
};

} // namespace qm
