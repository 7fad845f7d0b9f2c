// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/LogMelFrontEnd.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Twice π rounded down to single precision (one unit in the last place below
// the nearest float), the value the models' window was made with.
constexpr float twoPi = 6.283185005187988f;

// 2595 × log10(1 + 8000 / 700): the mel value of the Nyquist frequency.
constexpr double maximumMel = 2840.023046708319;

std::vector<float> periodicHann()
{
    std::vector<float> window(static_cast<std::size_t>(LogMelFrontEnd::winLen));
    for (std::size_t j = 0; j < window.size(); ++j)
        window[j] = 0.5f - 0.5f * std::cos(float(j) * twoPi / 320.0f);
    return window;
}

// The 66 band edges in hertz, evenly spaced on the mel scale from 0 to 8000 Hz.
std::vector<double> bandEdges()
{
    std::vector<double> edges(std::size_t(LogMelFrontEnd::nMels + 2));
    for (std::size_t j = 0; j < edges.size(); ++j) {
        const double mel = double(j) * maximumMel / double(edges.size() - 1);
        edges[j] = 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0);
    }
    // The round trip through the mel scale lands a few units in the last
    // place above 8000 Hz, which would leave the Nyquist bin a weight of
    // 5e-15 in the last filter; the top edge is the Nyquist frequency itself.
    edges.back() = double(LogMelFrontEnd::sampleRate) / 2.0;
    return edges;
}

float logEnergy(float energy)
{
    if (energy <= 1e-9f)
        return LogMelFrontEnd::logFloor;
    if (energy > 1e9f)
        return -LogMelFrontEnd::logFloor;
    return std::log(energy);
}

} // namespace

void LogMelFrontEnd::DftSetupRelease::operator()(kiss_fftr_state* setup) const
{
    kiss_fftr_free(setup);
}

LogMelFrontEnd::LogMelFrontEnd() = default;
LogMelFrontEnd::~LogMelFrontEnd() = default;

void LogMelFrontEnd::prepareFrontEnd()
{
    if (!m_dftSetup)
        m_dftSetup.reset(kiss_fftr_alloc(int(nFFT), 0, nullptr, nullptr));
    m_hann = periodicHann();
    m_melFB = makeMelFilterBank();
}

void LogMelFrontEnd::clear()
{
    m_hann.clear();
    m_melFB.clear();
}

bool LogMelFrontEnd::isPrepared() const
{
    return m_dftSetup && !m_hann.empty() && !m_melFB.empty();
}

LogMelFrontEnd::FilterBank LogMelFrontEnd::makeMelFilterBank()
{
    const std::vector<double> edges = bandEdges();
    FilterBank bank(std::size_t(nMels), std::vector<float>(std::size_t(bins), 0.0f));
    for (std::size_t l = 0; l < bank.size(); ++l) {
        const double lowerWidth = edges[l + 1] - edges[l];
        const double upperWidth = edges[l + 2] - edges[l + 1];
        for (std::size_t k = 0; k < std::size_t(bins); ++k) {
            const double frequency = double(k) * double(sampleRate) / double(nFFT);
            const double rising = (frequency - edges[l]) / lowerWidth;
            const double falling = (edges[l + 2] - frequency) / upperWidth;
            const double weight = std::min(rising, falling);
            // A negative or undefined slope is outside the triangle.
            bank[l][k] = weight > 0.0 ? float(weight) : 0.0f;
        }
    }
    return bank;
}

LogMelFeatures LogMelFrontEnd::logMelFeatures(std::span<const float> samples) const
{
    const std::int64_t count = std::int64_t(samples.size());
    if (count < winLen || !isPrepared())
        return {};
    const std::int64_t frames = (count - winLen) / hop + 1;
    LogMelFeatures features{std::vector<float>(std::size_t(nMels * frames), 0.0f), frames};

    // Work buffers, made once per call and reused for every frame.
    std::vector<float> windowed(static_cast<std::size_t>(nFFT));
    std::vector<kiss_fft_cpx> spectrum(static_cast<std::size_t>(bins));
    std::vector<float> power(static_cast<std::size_t>(bins));

    for (std::int64_t t = 0; t < frames; ++t) {
        const float* frame = samples.data() + t * hop;
        for (std::size_t j = 0; j < windowed.size(); ++j)
            windowed[j] = frame[j] * m_hann[j];
        kiss_fftr(m_dftSetup.get(), windowed.data(), spectrum.data());
        for (std::size_t k = 0; k < power.size(); ++k)
            power[k] = spectrum[k].r * spectrum[k].r + spectrum[k].i * spectrum[k].i;
        for (std::int64_t l = 0; l < nMels; ++l) {
            const std::vector<float>& filter = m_melFB[std::size_t(l)];
            float energy = 0.0f;
            for (std::size_t k = 0; k < power.size(); ++k)
                energy += power[k] * filter[k];
            features.values[std::size_t(l * frames + t)] = logEnergy(energy);
        }
    }
    return features;
}

} // namespace qm
