// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace qm {

// One chunk of a RIFF/WAVE image: its four-letter id, where its body starts,
// the size its header states, and how much of that the image really holds
// (less when the image is cut short or a streamed file left the size unset).
struct WavChunk {
    QByteArray id;
    qsizetype body = 0;
    std::uint32_t size = 0;
    qsizetype available = 0;

    // Calls `visit` with each chunk of `bytes` in order (chunks are padded to
    // an even length) until it returns false or the image ends. False when
    // `bytes` does not start with a RIFF/WAVE header.
    static bool walk(const QByteArray& bytes, const std::function<bool(const WavChunk&)>& visit);
};

} // namespace qm
