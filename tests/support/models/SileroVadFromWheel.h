// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/models/RealModelCache.h"

namespace qm::test {

// Silero VAD in whisper.cpp's ggml form for the real-model tests: the pinned
// ggml-silero-v5.1.2.bin from the model hub where it serves it; otherwise made
// from its publisher's own Python package. The wheel of silero-vad 5.1.2 is
// fetched with pip by exact version and SHA-256 (the package index's own
// digest), its silero_vad.jit turned into ggml (SileroGgmlConversion), and the
// result kept in the cache where the hub's download would be only when it is
// byte for byte the pinned file, so this road can only ever give the
// published bytes. `description` says which road the file came by.
struct SileroVoiceActivityModel {
    RealModelFetch fetch;
    QString description;
};

SileroVoiceActivityModel sileroVoiceActivityModel();

} // namespace qm::test
