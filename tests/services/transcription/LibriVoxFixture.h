// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/MediaFixtures.h"
#include "speech/system/WavSpeechAudioReader.h"
#include "support/speech/LibriVox.h"
#include "support/speech/WordErrorRate.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace qm::test {

// The reference's words against a transcript's, scored as everywhere else.
inline double wordErrorRate(const QStringList& reference, const QString& hypothesis)
{
    return double(wordEditDistance(reference, scoredWords(hypothesis))) / double(reference.size());
}

// Real speech for the file entry: the LibriVox sentences joined three times
// with half a second of silence between pieces (about 75 s).
struct JoinedSpeech {
    std::vector<float> samples; // 16 kHz mono
    QStringList reference;
};

inline JoinedSpeech joinedLibriVox(int rounds = 3)
{
    const auto read = librivoxSentences();
    if (!read)
        return {};
    std::vector<std::pair<QString, QStringList>> sentences;
    for (const auto& [fileID, said] : *read)
        sentences.push_back({fileID, scoredWords(said)});
    JoinedSpeech joined;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& [fileID, words] : sentences) {
            if (!joined.samples.empty())
                joined.samples.insert(joined.samples.end(), 8000, 0.0f);
            for (std::int16_t sample : WavSpeechAudioReader().read(librivoxFolder() + u'/' + fileID + u".wav"_qs))
                joined.samples.push_back(float(sample) / 32768.0f);
            joined.reference += words;
        }
    }
    return joined;
}

// Writes the speech with the media libraries' encoders: "wav" (16-bit PCM),
// "m4a" (AAC) or "mp3".
inline void writeSpeech(const QString& path, const QString& format, const std::vector<float>& samples)
{
    AudioFixture audio;
    audio.sampleRate = 16000;
    audio.channels = 1;
    audio.samples = samples;
    if (format == u"wav"_qs) {
        audio.encoder = "pcm_s16le";
        writeMediaFixture(path, "wav", std::nullopt, audio, 0);
    } else if (format == u"m4a"_qs) {
        audio.encoder = "aac";
        writeMediaFixture(path, "ipod", std::nullopt, audio, 0);
    } else {
        audio.encoder = "libmp3lame";
        writeMediaFixture(path, "mp3", std::nullopt, audio, 0);
    }
}

} // namespace qm::test
