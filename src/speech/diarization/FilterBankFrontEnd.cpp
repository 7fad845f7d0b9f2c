// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/FilterBankFrontEnd.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace qm {

namespace {

constexpr int bins = FilterBankFrontEnd::dftSize / 2 + 1;
constexpr double sampleScale = 32768.0;

double mel(double frequency)
{
    return 1127.0 * std::log(1.0 + frequency / 700.0);
}

std::vector<float> hammingWindow()
{
    std::vector<float> window(FilterBankFrontEnd::frameLength);
    const double denominator = FilterBankFrontEnd::frameLength - 1;
    for (std::size_t i = 0; i < window.size(); ++i)
        window[i] = float(0.54 - 0.46 * std::cos(2 * std::numbers::pi * double(i) / denominator));
    return window;
}

// Triangles on the mel scale over the bins below Nyquist; the Nyquist bin
// carries no weight.
std::vector<std::vector<float>> melBands()
{
    const double melLow = mel(FilterBankFrontEnd::lowFrequency);
    const double melHigh = mel(FilterBankFrontEnd::sampleRate / 2.0);
    const double delta = (melHigh - melLow) / (FilterBankFrontEnd::bands + 1);
    const double binWidth = double(FilterBankFrontEnd::sampleRate) / FilterBankFrontEnd::dftSize;
    std::vector<std::vector<float>> result(FilterBankFrontEnd::bands, std::vector<float>(bins, 0.0f));
    for (int band = 0; band < FilterBankFrontEnd::bands; ++band) {
        const double left = melLow + band * delta;
        const double centre = left + delta;
        const double right = centre + delta;
        for (int bin = 0; bin < bins - 1; ++bin) {
            const double m = mel(binWidth * bin);
            if (m <= left || m >= right)
                continue;
            result[std::size_t(band)][std::size_t(bin)] =
                float(m <= centre ? (m - left) / (centre - left) : (right - m) / (right - centre));
        }
    }
    return result;
}

} // namespace

void FilterBankFrontEnd::DftSetupRelease::operator()(kiss_fftr_state* setup) const
{
    kiss_fftr_free(setup);
}

FilterBankFrontEnd::FilterBankFrontEnd()
    : m_dftSetup(kiss_fftr_alloc(dftSize, 0, nullptr, nullptr)), m_window(hammingWindow())
{
    for (const std::vector<float>& full : melBands()) {
        Band band;
        const auto first = std::find_if(full.begin(), full.end(), [](float w) { return w > 0; });
        const auto last = std::find_if(full.rbegin(), full.rend(), [](float w) { return w > 0; }).base();
        if (first < last) {
            band.firstBin = int(first - full.begin());
            band.weights.assign(first, last);
        }
        m_bands.push_back(std::move(band));
    }
}

FilterBankFrontEnd::~FilterBankFrontEnd() = default;

std::int64_t FilterBankFrontEnd::frameCount(std::int64_t sampleCount)
{
    return sampleCount < frameLength ? 0 : 1 + (sampleCount - frameLength) / frameShift;
}

void FilterBankFrontEnd::frameEnergies(const float* frame, float* bandsOut) const
{
    std::array<double, frameLength> centred;
    double mean = 0;
    for (int i = 0; i < frameLength; ++i)
        mean += double(frame[i]) * sampleScale;
    mean /= frameLength;
    for (int i = 0; i < frameLength; ++i)
        centred[std::size_t(i)] = double(frame[i]) * sampleScale - mean;
    for (int i = frameLength - 1; i > 0; --i)
        centred[std::size_t(i)] -= preemphasis * centred[std::size_t(i - 1)];
    centred[0] -= preemphasis * centred[0];
    std::array<kiss_fft_scalar, dftSize> windowed{};
    for (int i = 0; i < frameLength; ++i)
        windowed[std::size_t(i)] = kiss_fft_scalar(centred[std::size_t(i)] * m_window[std::size_t(i)]);
    std::array<kiss_fft_cpx, bins> spectrum;
    kiss_fftr(m_dftSetup.get(), windowed.data(), spectrum.data());
    std::array<float, bins> power;
    for (int k = 0; k < bins; ++k)
        power[std::size_t(k)] = spectrum[std::size_t(k)].r * spectrum[std::size_t(k)].r
                                + spectrum[std::size_t(k)].i * spectrum[std::size_t(k)].i;
    const float floor = std::numeric_limits<float>::epsilon();
    for (int b = 0; b < bands; ++b) {
        const Band& band = m_bands[std::size_t(b)];
        float energy = 0;
        for (std::size_t k = 0; k < band.weights.size(); ++k)
            energy += band.weights[k] * power[std::size_t(band.firstBin) + k];
        bandsOut[b] = std::log(std::max(energy, floor));
    }
}

std::vector<float> FilterBankFrontEnd::logBandEnergies(std::span<const float> samples) const
{
    const std::int64_t frames = frameCount(std::int64_t(samples.size()));
    std::vector<float> result(std::size_t(frames * bands));
    for (std::int64_t f = 0; f < frames; ++f)
        frameEnergies(samples.data() + f * frameShift, result.data() + f * bands);
    return result;
}

void FilterBankFrontEnd::subtractBandMeans(std::vector<float>& values)
{
    const std::size_t frames = values.size() / bands;
    if (frames == 0)
        return;
    for (int band = 0; band < bands; ++band) {
        double sum = 0;
        for (std::size_t f = 0; f < frames; ++f)
            sum += values[f * bands + std::size_t(band)];
        const float mean = float(sum / double(frames));
        for (std::size_t f = 0; f < frames; ++f)
            values[f * bands + std::size_t(band)] -= mean;
    }
}

std::vector<float> FilterBankFrontEnd::features(std::span<const float> samples) const
{
    std::vector<float> values = logBandEnergies(samples);
    subtractBandMeans(values);
    return values;
}

} // namespace qm
