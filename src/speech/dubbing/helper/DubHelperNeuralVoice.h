// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace qm {
class TextToSpeech;
struct VoiceStyle;
} // namespace qm

namespace qm::dubhelper {

// The local neural voice as the helper speaks with it: the engine loaded once
// from the pack's graph folder, and each style file of the styles folder
// ("M1.json" ...) read the first time a line needs it.
class NeuralVoice {
public:
    // Denoising steps and speed of every line: the read-aloud default steps,
    // at the voice's natural pace (fitting a line to its slot speeds it up).
    static constexpr int steps = 8;
    static constexpr float speed = 1.0F;

    // Loads the engine. Throws the loader's error (a missing or broken pack).
    NeuralVoice(const QString& onnxDirectory, QString stylesDirectory);
    ~NeuralVoice();
    NeuralVoice(const NeuralVoice&) = delete;
    NeuralVoice& operator=(const NeuralVoice&) = delete;

    // True when the voice speaks `language` itself (its catch-all code
    // excluded, which would only spell a foreign text out).
    static bool speaks(const QString& language);

    // `text` in `language` with style `styleID`, mono at the working rate.
    // Throws the style loader's or the engine's error.
    std::vector<float> speak(const QString& text, const QString& styleID, const QString& language);

private:
    // The voice's code for a language code as the app passes it ("EN " is "en").
    static QString codeOf(const QString& language);
    const VoiceStyle& style(const QString& styleID);

    std::unique_ptr<TextToSpeech> m_engine;
    QString m_stylesDirectory;
    std::map<QString, std::unique_ptr<VoiceStyle>> m_styles;
};

} // namespace qm::dubhelper
