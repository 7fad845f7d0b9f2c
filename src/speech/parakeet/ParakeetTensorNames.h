// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm::parakeet {

// The tensor names of the published ONNX graphs, kept in this one place.

// The front end ("nemo128.onnx"): 16 kHz samples to 128-bin log-mel features.
inline constexpr const char* waveformsInput = "waveforms";
inline constexpr const char* waveformLengthsInput = "waveforms_lens";
inline constexpr const char* featuresOutput = "features";
inline constexpr const char* featureLengthsOutput = "features_lens";

// The encoder: features [1, 128, T] to encoded frames [1, D, T / 8].
inline constexpr const char* encoderFeaturesInput = "audio_signal";
inline constexpr const char* encoderLengthInput = "length";
inline constexpr const char* encodedOutput = "outputs";
inline constexpr const char* encodedLengthsOutput = "encoded_lengths";

// The prediction and joint networks in one graph, run once per step.
inline constexpr const char* jointEncodedInput = "encoder_outputs";
inline constexpr const char* jointTargetsInput = "targets";
inline constexpr const char* jointTargetLengthInput = "target_length";
inline constexpr const char* jointStateInputs[2] = {"input_states_1", "input_states_2"};
inline constexpr const char* jointScoresOutput = "outputs";
inline constexpr const char* jointStateOutputs[2] = {"output_states_1", "output_states_2"};

} // namespace qm::parakeet
