// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/WavSpeechAudioReader.h"
#include "support/speech/LibriVox.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm::test {

// The LibriVox sentences as one recording, in the transcript's order (the
// first `count` of the five), each followed by `pauseSamples` of silence: a
// reader who pauses between sentences. `words` is what is said, the
// sentences' words in order.
struct LibriVoxRecording {
    std::vector<std::int16_t> samples;
    QString words;
    std::vector<std::size_t> sentenceStarts;
};

inline std::optional<LibriVoxRecording> librivoxRecording(std::size_t pauseSamples, std::size_t count = 5)
{
    auto sentences = librivoxSentences();
    if (!sentences || sentences->empty())
        return std::nullopt;
    sentences->resize(std::min(count, sentences->size()));
    LibriVoxRecording recording;
    QStringList said;
    for (const auto& [id, words] : *sentences) {
        const std::vector<std::int16_t> audio =
            WavSpeechAudioReader().read(librivoxFolder() + u'/' + id + QStringLiteral(".wav"));
        recording.sentenceStarts.push_back(recording.samples.size());
        recording.samples.insert(recording.samples.end(), audio.begin(), audio.end());
        recording.samples.insert(recording.samples.end(), pauseSamples, 0);
        said << words.simplified();
    }
    recording.words = said.join(u' ');
    return recording;
}

} // namespace qm::test
