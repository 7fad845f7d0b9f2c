// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AudioResampler.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class AudioByteSource;
class DecodedAudioSink;

// Decodes the audio stream of a media file with FFmpeg's libraries and
// converts it to a target rate, layout and sample format. Blocks until done,
// so it runs off the main thread. Every failure throws MediaDecodeError.
class MediaDecoder {
public:
    enum class StreamChoice {
        first, // the first audio stream that is not attached cover art
        best, // the stream the libraries rank best among those with a decoder
    };

    struct Opening {
        StreamChoice stream = StreamChoice::first;
        // The whole input must read: a failed read of the stream parameters or of a
        // packet fails the decode instead of ending it early, so no caller gets a
        // silently shortened result.
        bool strictReading = false;
        // Decode on libav's own threads, one for each processor this process
        // may run on, as the ffmpeg program does: a FLAC decodes its frames
        // side by side. For a whole file converted at once; a reader that
        // hands samples on as it goes keeps one thread, and its order.
        bool threaded = false;
    };

    struct Options {
        // Packets stamped at or after this many seconds from the stream's start are
        // not decoded.
        std::optional<double> untilSeconds;
        // A damaged packet is skipped, as a player would; otherwise it fails the decode.
        bool skipDamagedPackets = false;
        // Checked between packets; a request throws CancellationError.
        std::stop_token token;
        // Called after each packet (a test's hook).
        std::function<void()> betweenPackets;
    };

    // A file opened by the media libraries themselves, or one read through
    // `source` (which outlives the decoder). Throws MediaDecodeError;
    // Reason::changedWhileRead when the source's file changed while its
    // header was read.
    MediaDecoder(const QString& path, Opening opening);
    MediaDecoder(AudioByteSource& source, Opening opening);
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder&) = delete;
    MediaDecoder& operator=(const MediaDecoder&) = delete;

    // The stated length of the audio stream, else of the file; 0 when unknown.
    double statedSeconds() const;
    // Whether the file also holds a picture stream other than cover art.
    bool hasVideo() const;
    // The audio stream's stated sample rate.
    int sampleRate() const;

    // Whether a frame decodes within the stream's first packets (a damaged
    // stream gives up early). Reads from where the input stands; never throws.
    bool decodesAFrame();

    // Decodes the stream from where the input stands to its end, converting each
    // frame to `target` and handing the samples to `sink`. The resampler is made
    // from the first frame; a stream with no frames calls nothing. A reading
    // of a byte source whose file changed while it was read (see
    // AudioByteSource::changedSinceOpening) fails with Reason::changedWhileRead,
    // after its last packet too: the samples already handed over are not the
    // file's whole audio.
    void decode(const AudioResampler::Target& target, const Options& options, DecodedAudioSink& sink);

private:
    void decodeToEnd(const AudioResampler::Target& target, const Options& options, DecodedAudioSink& sink);

    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace qm
