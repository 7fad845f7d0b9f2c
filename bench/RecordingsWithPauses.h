// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Recordings with pauses for the system engine: the card-game speaker and
// the LibriVox reader of Debian's pocketsphinx-testdata, their sentences
// joined with pauses of 0.4 to 3 s, each clean, under white noise at 15 dB,
// through a telephone band, with reverb and 10 % faster (the last three made
// by sox, in its repeatable mode: its dither is random otherwise, so each run
// wrote other files and both recognisers' words moved between runs, the bare
// program's on cards-telephone from 57.1 to 85.7 %). Written under the
// benchmark's own folder in the build tree.
#include "platform/media/WavHeader.h"
#include "speech/system/WavSpeechAudioReader.h"
#include "support/speech/LibriVox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>
#include <random>
#include <vector>

namespace qm::bench {

struct RecordingWithPauses {
    QString name;
    QString path;
    QString reference;
};

namespace pauses {

inline constexpr double sampleRate = 16000;

inline void writeWave(const QString& path, const std::vector<std::int16_t>& samples)
{
    const auto dataBytes = std::uint32_t(samples.size() * sizeof(std::int16_t));
    QByteArray bytes = pcm16WavHeader(std::uint32_t(sampleRate), 1, dataBytes);
    bytes.append(reinterpret_cast<const char*>(samples.data()), qsizetype(dataBytes));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The sentences of one speaker, as (file, words said).
inline std::vector<std::pair<QString, QString>> speaker(const QString& name)
{
    const QString data = QStringLiteral("/usr/share/pocketsphinx/test/data/");
    std::vector<std::pair<QString, QString>> sentences;
    if (name == u"librivox") {
        for (const auto& [id, said] : test::librivoxSentences().value_or(decltype(sentences){}))
            sentences.push_back({test::librivoxFolder() + u'/' + id + u".wav"_qs, said});
        return sentences;
    }
    QFile file(data + u"cards/cards.transcription"_qs);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression line(QStringLiteral(R"(^<s>(.*)</s>\s*\((\S+)\)\s*$)"));
    for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        if (const auto match = line.match(text.trimmed()); match.hasMatch())
            sentences.push_back({data + u"cards/"_qs + match.captured(2) + u".wav"_qs, match.captured(1)});
    return sentences;
}

// White noise `snr` dB below the speech's level (measured where it is not silent).
inline void addNoise(std::vector<std::int16_t>& samples, double snr)
{
    double energy = 0;
    std::size_t counted = 0;
    for (const std::int16_t s : samples)
        if (s != 0) {
            energy += double(s) * double(s);
            ++counted;
        }
    const double level = std::sqrt(energy / double(std::max<std::size_t>(counted, 1))) / std::pow(10.0, snr / 20);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, level);
    for (std::int16_t& s : samples)
        s = std::int16_t(std::clamp(double(s) + noise(random), -32768.0, 32767.0));
}

} // namespace pauses

// Builds the set under `folder`; empty when the test data or sox is missing.
inline std::vector<RecordingWithPauses> recordingsWithPauses(const QString& folder)
{
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    if (sox.isEmpty())
        return {};
    QDir().mkpath(folder);
    const std::vector<double> gaps = {0.4, 3.0, 1.0, 2.0, 0.7};
    const std::vector<std::pair<QString, QStringList>> effects = {
        {u"telephone"_qs, {u"sinc"_qs, u"300-3400"_qs}}, {u"reverb"_qs, {u"reverb"_qs, u"50"_qs}},
        {u"tempo-1.1"_qs, {u"tempo"_qs, u"1.1"_qs}}};
    std::vector<RecordingWithPauses> set;
    for (const QString& name : {u"cards"_qs, u"librivox"_qs}) {
        std::vector<std::int16_t> joined;
        QStringList said;
        std::size_t index = 0;
        for (const auto& [path, words] : pauses::speaker(name)) {
            if (!joined.empty())
                joined.insert(joined.end(), std::size_t(gaps[index++ % gaps.size()] * pauses::sampleRate), 0);
            const std::vector<std::int16_t> samples = WavSpeechAudioReader().read(path);
            joined.insert(joined.end(), samples.begin(), samples.end());
            said << words.simplified();
        }
        if (said.isEmpty())
            continue;
        const QString clean = folder + u'/' + name + u"-clean.wav"_qs;
        pauses::writeWave(clean, joined);
        set.push_back({name + u"-clean"_qs, clean, said.join(u' ')});
        std::vector<std::int16_t> noisy = joined;
        pauses::addNoise(noisy, 15);
        pauses::writeWave(folder + u'/' + name + u"-white-15dB.wav"_qs, noisy);
        set.push_back({name + u"-white-15dB"_qs, folder + u'/' + name + u"-white-15dB.wav"_qs, said.join(u' ')});
        for (const auto& [effect, arguments] : effects) {
            const QString path = folder + u'/' + name + u'-' + effect + u".wav"_qs;
            if (QProcess::execute(sox, QStringList{u"-R"_qs, clean, u"-r"_qs, u"16000"_qs, u"-c"_qs, u"1"_qs, u"-b"_qs, u"16"_qs, path}
                                           + arguments) == 0)
                set.push_back({name + u'-' + effect, path, said.join(u' ')});
        }
    }
    return set;
}

} // namespace qm::bench
