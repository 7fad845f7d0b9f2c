// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/MediaFixtures.h"
#include "speech/system/WavSpeechAudioReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace qm::test {

// Real speech for the file entry: Debian's pocketsphinx-testdata holds five
// LibriVox sentences and their transcripts. The fixture joins them three
// times with half a second of silence between pieces (about 75 s).
inline QString librivoxFolder()
{
    return QStringLiteral("/usr/share/pocketsphinx/test/data/librivox");
}

inline QStringList spokenWords(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("[^a-z']+"));
    return text.toLower().split(space, Qt::SkipEmptyParts);
}

// Word-level edit distance: substitutions, insertions and deletions.
inline qsizetype wordEditDistance(const QStringList& reference, const QStringList& hypothesis)
{
    std::vector<qsizetype> row(hypothesis.size() + 1);
    for (qsizetype j = 0; j <= hypothesis.size(); ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= reference.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= hypothesis.size(); ++j) {
            const qsizetype above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (reference[i - 1] == hypothesis[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[hypothesis.size()];
}

inline double wordErrorRate(const QStringList& reference, const QString& hypothesis)
{
    return double(wordEditDistance(reference, spokenWords(hypothesis))) / double(reference.size());
}

struct JoinedSpeech {
    std::vector<float> samples; // 16 kHz mono
    QStringList reference;
};

// The transcript file's lines are "<s> words </s> (file id)".
inline JoinedSpeech joinedLibriVox(int rounds = 3)
{
    QFile file(librivoxFolder() + QStringLiteral("/transcription"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression line(QStringLiteral(R"(^<s>(.*)</s>\s*\((\S+)\)\s*$)"));
    std::vector<std::pair<QString, QStringList>> sentences;
    for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const auto match = line.match(text.trimmed());
        if (match.hasMatch())
            sentences.push_back({match.captured(2), spokenWords(match.captured(1))});
    }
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
