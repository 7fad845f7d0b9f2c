// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/onnx/OnnxInput.h"

#include <QStringList>

namespace qm {

// The style tensors of one or more voices, ready to feed: "style_ttl"
// [S, t1, t2] and "style_dp" [S, p1, p2].
struct VoiceStyle {
    OnnxInput ttl;
    OnnxInput dp;
};

// Reads the voice style files (JSON with "style_ttl" and "style_dp", each
// holding "data", "dims" and "type"). The first file's dims set the inner
// shape, and its data must hold at least that many numbers; a later file with
// fewer numbers leaves the rest of its slot at 0. Throws the file's or the
// decoder's error.
VoiceStyle loadVoiceStyle(const QStringList& paths);

} // namespace qm
