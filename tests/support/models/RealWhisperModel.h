// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/models/RealModelCache.h"

namespace qm::test {

// Whisper Small in whisper.cpp's ggml form for the real-model tests: the
// application's own pinned file (ggml-small-q5_1.bin) where the hub serves it;
// otherwise OpenAI's published Whisper Small weights, checked against the hub's
// digests and converted once into the cache (half precision, the same
// network). `description` says which one the tests run.
//
// With QM_REAL_WHISPER_SMALL=q5_1 the tests run the quantized form users
// download: the pinned ggml-small-q5_1.bin where the hub serves it, otherwise
// the half-precision conversion quantized once into the cache with
// whisper.cpp's own quantize tool, built from the same tree as the engine.
struct RealWhisperModel {
    RealModelFetch fetch;
    QString description;
};

RealWhisperModel realWhisperSmall();
// The quantized form alone, whatever QM_REAL_WHISPER_SMALL says.
RealWhisperModel quantizedWhisperSmall();

} // namespace qm::test
