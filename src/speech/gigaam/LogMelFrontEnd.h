// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/gigaam/LogMelFeatures.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct kiss_fftr_state;

namespace qm {

// The CTC acoustic models' input features: a periodic Hann window of 20 ms
// every 10 ms over 16 kHz audio, an unscaled 320-point DFT, a 64-band
// triangular filter bank on the HTK mel scale (not area-normalised) and a
// natural logarithm clamped to ±20.7232666. No centring, pre-emphasis, dither
// or normalisation.
//
// Not thread-safe: its owner runs it on one serial executor.
class LogMelFrontEnd {
public:
    static constexpr std::int64_t sampleRate = 16000;
    static constexpr std::int64_t nFFT = 320;
    static constexpr std::int64_t hop = 160;
    static constexpr std::int64_t winLen = 320;
    static constexpr std::int64_t nMels = 64;
    static constexpr std::int64_t bins = nFFT / 2 + 1;

    // The value of a band whose energy is at most 1e-9 (ln 1e-9 in single
    // precision); the opposite clamp is its negation.
    static constexpr float logFloor = -20.7232666f;

    using FilterBank = std::vector<std::vector<float>>;

    LogMelFrontEnd();
    ~LogMelFrontEnd();
    LogMelFrontEnd(const LogMelFrontEnd&) = delete;
    LogMelFrontEnd& operator=(const LogMelFrontEnd&) = delete;

    // Builds the window and the filter bank; the DFT configuration is made on
    // the first call and kept for the life of this object.
    void prepareFrontEnd();
    // Empties the window and the filter bank (a model unload); the DFT
    // configuration stays.
    void clear();
    bool isPrepared() const;

    // 64 rows of 161 weights, computed in double precision.
    static FilterBank makeMelFilterBank();

    // The features of 16 kHz samples: one frame per whole window, none (and
    // an empty array) for fewer than 320 samples or before preparation.
    LogMelFeatures logMelFeatures(std::span<const float> samples) const;

    const std::vector<float>& hann() const { return m_hann; }
    const FilterBank& melFB() const { return m_melFB; }

private:
    struct DftSetupRelease {
        void operator()(kiss_fftr_state* setup) const;
    };

    std::unique_ptr<kiss_fftr_state, DftSetupRelease> m_dftSetup;
    std::vector<float> m_hann;
    FilterBank m_melFB;
};

} // namespace qm
