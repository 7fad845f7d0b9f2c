// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct kiss_fftr_state;

namespace qm {

// The speaker-embedding model's input features: Kaldi-style log mel filter
// banks over 16 kHz audio. Samples are scaled to the 16-bit range; each
// 25 ms frame (every 10 ms, whole frames only) loses its mean, is
// pre-emphasised by 0.97, Hamming-windowed and zero-padded to a 512-point
// DFT; the power spectrum goes through 80 triangular bands spaced evenly on
// the mel scale 1127 ln(1 + f / 700) from 20 Hz to 8 kHz, and each band's
// energy becomes its natural logarithm (floored at the single-precision
// epsilon). `features` then subtracts each band's mean over the utterance.
//
// Not thread-safe: one owner runs it at a time.
class FilterBankFrontEnd {
public:
    static constexpr int sampleRate = 16000;
    static constexpr int frameLength = 400;
    static constexpr int frameShift = 160;
    static constexpr int dftSize = 512;
    static constexpr int bands = 80;
    static constexpr double lowFrequency = 20.0;
    static constexpr double preemphasis = 0.97;

    FilterBankFrontEnd();
    ~FilterBankFrontEnd();
    FilterBankFrontEnd(const FilterBankFrontEnd&) = delete;
    FilterBankFrontEnd& operator=(const FilterBankFrontEnd&) = delete;

    // Frames in `sampleCount` samples: one per whole 25 ms frame.
    static std::int64_t frameCount(std::int64_t sampleCount);

    // The 80 log band energies of one frame of 400 samples into `bandsOut`.
    void frameEnergies(const float* frame, float* bandsOut) const;

    // Log band energies, frame after frame (frameCount × 80 values), no mean removed.
    std::vector<float> logBandEnergies(std::span<const float> samples) const;
    // The same with each band's mean over all frames subtracted.
    std::vector<float> features(std::span<const float> samples) const;
    // Subtracts each band's mean over the frames of `values` (frames × 80).
    static void subtractBandMeans(std::vector<float>& values);

private:
    struct DftSetupRelease {
        void operator()(kiss_fftr_state* setup) const;
    };

    std::unique_ptr<kiss_fftr_state, DftSetupRelease> m_dftSetup;
    // A band's triangle covers a few bins only: its first bin and the weights from there.
    struct Band {
        int firstBin = 0;
        std::vector<float> weights;
    };

    std::vector<float> m_window;
    std::vector<Band> m_bands;
};

} // namespace qm
