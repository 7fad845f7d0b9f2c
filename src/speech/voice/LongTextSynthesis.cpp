// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/LongTextSynthesis.h"

#include "speech/voice/SynthesisTextChunker.h"
#include "speech/voice/TextToSpeech.h"

#include <algorithm>

namespace qm {
namespace {

// Speaks a long text piece by piece and joins the results into one run of samples. The chunker
// cuts the text to a limit that depends on the language, the engine speaks each piece, and the
// predicted durations decide both how much of a piece is kept and how long the whole may be. A
// text that gives no chunks gives no samples.
constexpr float pauseSeconds = 0.25F;

int chunkLimit(const QString& language)
{
    return language == QStringLiteral("ko") || language == QStringLiteral("ja") ? 120 : 300;
}

// The chunk's samples up to its predicted length (all of them when fewer).
void appendSpoken(std::vector<float>& output, const std::vector<float>& samples, float duration, std::int64_t rate)
{
    const auto spoken = static_cast<std::int64_t>(duration * static_cast<float>(rate));
    // The clamp keeps the end iterator inside the samples when the prediction is longer than what
    // was made, or negative.
    const auto kept = static_cast<std::size_t>(std::clamp<std::int64_t>(spoken, 0, std::int64_t(samples.size())));
    output.insert(output.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(kept));
}

} // namespace

std::vector<float> synthesizeLongText(TextToSpeech& engine, const QString& text, const QString& language,
                                      const VoiceStyle& style, int steps, float speed, std::int64_t sampleRate)
{
    std::vector<float> output;
    float total = 0.0F;
    bool first = true;
    const auto pause = static_cast<std::size_t>(static_cast<float>(engine.sampleRate()) * pauseSeconds);
    for (const QString& chunk : chunkSynthesisText(text, chunkLimit(language))) {
        const SynthesisResult result = engine.synthesize({chunk}, {language}, style, steps, speed);
        // Each call passes a single text, so the first duration is the chunk's own; without one,
        // none of its samples are kept.
        const float duration = result.durations.empty() ? 0.0F : result.durations.front();
        // The pause goes in front of every chunk but the first, so the audio neither starts nor
        // ends with added silence.
        if (!first) {
            output.insert(output.end(), pause, 0.0F);
            total += pauseSeconds;
        }
        appendSpoken(output, result.samples, duration, engine.sampleRate());
        total += duration;
        first = false;
    }
    // Chunks of 1 and 2 seconds total 3.25 with the pause, which is 143325 samples at 44100. The
    // clamp lets this trim the output but never pad it.
    const auto wanted = static_cast<std::int64_t>(static_cast<float>(sampleRate) * total);
    output.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(wanted, 0, std::int64_t(output.size()))));
    return output;
}

} // namespace qm
