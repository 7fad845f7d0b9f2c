// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <vector>

namespace qm::internal {

// The media work of the services, done in process with FFmpeg's libraries:
// decoding goes through the platform's media decoder, and the stream copier
// works on the libraries' inputs directly.

// A failure of the media libraries, carrying their own description.
class MediaToolError : public std::runtime_error {
public:
    enum class Kind {
        noStream,
        unsupportedCodec,
        empty,
        failed,
        changedWhileRead, // another program cut, grew or wrote to a source file while it was read
    };
    MediaToolError(Kind kind, const QString& message, int source = -1)
        : std::runtime_error(message.toStdString())
        , m_kind(kind)
        , m_source(source)
    {
    }
    Kind kind() const { return m_kind; }
    // For noStream: the index of the source that lacks its stream (or cannot be read).
    int source() const { return m_source; }

private:
    Kind m_kind;
    int m_source;
};

// Whether a file reads as audio: a decodable audio stream, no video stream
// other than attached cover art, a positive sample rate, and a first frame
// that decodes. Never throws.
bool readsAsAudio(const QString& path);

// One stream to copy: the first stream of its kind in a file.
struct StreamSource {
    enum class Kind { audio, video };
    QString path;
    Kind kind;
};

// Copies the compressed packets of `sources` into one new file of the muxer
// `formatName` ("ipod" for M4A, "mp4"), without re-encoding. Each stream is
// placed at time zero and cut to the shorter of the streams' durations and
// `expectedSeconds` (when positive). A video stream keeps its display matrix,
// so a rotated picture stays rotated. Cancellable between packets. Throws
// MediaToolError (noStream, unsupportedCodec when the muxer cannot hold a
// codec, empty when the length is not positive; a source that cannot be
// opened counts as one without its stream; changedWhileRead when a source
// file was cut, grown or written to while it was copied) or
// CancellationError; the output is removed on every failure.
// `betweenPackets` is called after each packet written (a test's hook).
void copyStreams(const std::vector<StreamSource>& sources, const QString& output, const char* formatName,
                 std::optional<double> expectedSeconds, std::stop_token token,
                 const std::function<void()>& betweenPackets = {});

// The PCM format of a WAV conversion; an absent rate or channel count keeps the source's.
struct WavTarget {
    std::optional<int> sampleRate;
    std::optional<int> channels;
};

// Decodes the first audio stream of `input` into a signed 16-bit
// little-endian PCM WAV file, resampled and mixed to `target`, read at most
// `expectedSeconds` (when positive). Cancellable between packets;
// `betweenPackets` is called after each packet (a test's hook). Throws
// MediaToolError or CancellationError; the output is removed on every failure.
void decodeToWav(const QString& input, const QString& output, WavTarget target, std::optional<double> expectedSeconds,
                 std::stop_token token, const std::function<void()>& betweenPackets = {});

} // namespace qm::internal
