// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Copies of a recording under the conditions users record in: clean, white
// and pink noise at 20, 10 and 5 dB below the speech, the babble of four
// other English speakers at 10 dB, a room's reverb and a telephone's band
// (the last two made by sox). The level of the speech is that of its louder
// half of 10 ms frames, so pauses do not lower it.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace qm::bench {

struct NoisyCopy {
    QString condition;
    std::vector<std::int16_t> samples;
};

namespace noisy {

inline double speechLevel(const std::vector<std::int16_t>& samples)
{
    std::vector<double> energies;
    for (std::size_t at = 0; at + 160 <= samples.size(); at += 160) {
        double energy = 0;
        for (std::size_t i = at; i < at + 160; ++i)
            energy += double(samples[i]) * double(samples[i]);
        energies.push_back(energy / 160);
    }
    if (energies.empty())
        return 0;
    std::sort(energies.begin(), energies.end());
    double sum = 0;
    for (std::size_t i = energies.size() / 2; i < energies.size(); ++i)
        sum += energies[i];
    return std::sqrt(sum / double(energies.size() - energies.size() / 2));
}

// `noise` scaled to lie `snr` dB below the speech, added to it.
inline std::vector<std::int16_t> mixed(const std::vector<std::int16_t>& speech, const std::vector<double>& noise,
                                       double snr)
{
    double energy = 0;
    for (const double n : noise)
        energy += n * n;
    const double noiseLevel = std::sqrt(energy / double(std::max<std::size_t>(noise.size(), 1)));
    const double gain = noiseLevel > 0 ? speechLevel(speech) / std::pow(10.0, snr / 20) / noiseLevel : 0;
    std::vector<std::int16_t> out(speech.size());
    for (std::size_t i = 0; i < speech.size(); ++i)
        out[i] = std::int16_t(std::clamp(double(speech[i]) + gain * noise[i % noise.size()], -32768.0, 32767.0));
    return out;
}

inline std::vector<double> whiteNoise(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> normal(0, 1);
    std::vector<double> noise(count);
    for (double& n : noise)
        n = normal(random);
    return noise;
}

// White noise through Paul Kellet's filter: 1/f within half a decibel.
inline std::vector<double> pinkNoise(std::size_t count, unsigned seed)
{
    std::vector<double> noise = whiteNoise(count, seed);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    for (double& n : noise) {
        const double white = n;
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        n = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
        b6 = white * 0.115926;
    }
    return noise;
}

// Four talkers at once, each starting a quarter of the way further into
// the others' joined speech.
inline std::vector<double> babble(const std::vector<std::int16_t>& talkers, std::size_t count)
{
    std::vector<double> noise(count, 0.0);
    if (talkers.empty())
        return noise;
    for (std::size_t talker = 0; talker < 4; ++talker) {
        const std::size_t offset = talker * talkers.size() / 4;
        for (std::size_t i = 0; i < count; ++i)
            noise[i] += talkers[(offset + i) % talkers.size()];
    }
    return noise;
}

// A file of raw 16-bit samples; empty when it cannot be read.
inline std::vector<std::int16_t> rawSamples(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<std::int16_t> samples(std::size_t(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

// sox with `effects` over `samples`, through files under `folder`; empty
// when sox fails.
inline std::vector<std::int16_t> throughSox(const std::vector<std::int16_t>& samples, const QStringList& effects,
                                            const QString& folder)
{
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    const QString in = folder + QStringLiteral("/sox-in.raw");
    const QString out = folder + QStringLiteral("/sox-out.raw");
    QFile file(in);
    if (sox.isEmpty() || !file.open(QIODevice::WriteOnly))
        return {};
    file.write(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * 2));
    file.close();
    const QStringList raw{QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                          QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"),
                          QStringLiteral("signed-integer"), QStringLiteral("-t"), QStringLiteral("raw")};
    QProcess process;
    // No dither, so every run hears the same copy.
    process.start(sox, QStringList{QStringLiteral("-G"), QStringLiteral("-D")} + raw + QStringList{in} + raw
                           + QStringList{out} + effects);
    if (!process.waitForFinished(120'000) || process.exitCode() != 0)
        return {};
    return rawSamples(out);
}

} // namespace noisy

// The ten copies of `speech`; `talkers` is the other speech the babble is
// made of. A copy sox could not make is left out.
inline std::vector<NoisyCopy> noisyCopies(const std::vector<std::int16_t>& speech,
                                          const std::vector<std::int16_t>& talkers, const QString& folder)
{
    std::vector<NoisyCopy> copies{{QStringLiteral("clean"), speech}};
    if (speech.empty())
        return copies;
    for (const int snr : {20, 10, 5})
        copies.push_back({QStringLiteral("white-%1dB").arg(snr),
                          noisy::mixed(speech, noisy::whiteNoise(speech.size(), 7 + snr), snr)});
    for (const int snr : {20, 10, 5})
        copies.push_back({QStringLiteral("pink-%1dB").arg(snr),
                          noisy::mixed(speech, noisy::pinkNoise(speech.size(), 11 + snr), snr)});
    copies.push_back({QStringLiteral("babble-10dB"), noisy::mixed(speech, noisy::babble(talkers, speech.size()), 10)});
    const std::vector<std::pair<QString, QStringList>> effects = {
        {QStringLiteral("reverb"), {QStringLiteral("reverb"), QStringLiteral("50")}},
        {QStringLiteral("telephone"), {QStringLiteral("sinc"), QStringLiteral("300-3400")}}};
    for (const auto& [condition, arguments] : effects)
        if (std::vector<std::int16_t> copy = noisy::throughSox(speech, arguments, folder); !copy.empty())
            copies.push_back({condition, std::move(copy)});
    return copies;
}

} // namespace qm::bench
