// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/PocketsphinxDecoderPool.h"
#include "speech/system/PocketsphinxModelFiles.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <vector>

namespace qm {

// Speech recognised while it still arrives: one decoder for the whole
// session, taken from the engine's pool (so the model is loaded once for the
// engine, not once a session) and handed back when the session ends, fed
// 16 kHz mono audio as it comes. The running text is the
// session's finished utterances and the best words of the current one. An
// utterance ends where the decoder's voice-activity detector stops hearing
// speech, or after a long pause in which its words stopped changing (steady
// noise can keep the detector on).
//
// Audio is decoded in blocks of a fixed size whatever the pieces it arrives
// in, so the text does not depend on how the caller cuts the audio: fed in
// quarter seconds or in one piece, a recording gives the same words.
// Not thread-safe: one thread feeds it.
class PocketsphinxLiveSession {
public:
    // The block pocketsphinx_continuous reads a file in, so a session gives
    // the words that program gives for the same audio.
    static constexpr std::size_t blockSamples = 2048;
    // Audio in which the current utterance's words did not change, after
    // which it is ended even though the detector still hears speech.
    static constexpr std::size_t longPauseSamples = 3 * 16000;

    // Takes a decoder from `decoders`: an idle one reset to a fresh decoder's
    // front end, or one it loads; throws the engine's missing-model or
    // decoding error.
    explicit PocketsphinxLiveSession(const std::shared_ptr<PocketsphinxDecoderPool>& decoders);
    // With a pool of its own, for a session that shares no decoder.
    explicit PocketsphinxLiveSession(const PocketsphinxModelFiles& model);
    // A finished session's decoder goes back to the pool; one left inside an
    // utterance (never finished, or failed while finishing) is freed.
    ~PocketsphinxLiveSession();
    PocketsphinxLiveSession(const PocketsphinxLiveSession&) = delete;
    PocketsphinxLiveSession& operator=(const PocketsphinxLiveSession&) = delete;

    // Decodes what arrived; true when the running text changed.
    bool feed(std::span<const std::int16_t> samples);
    bool feed(std::span<const float> samples);
    // Decodes what is left and ends the current utterance: the running text
    // is then the session's final text.
    void finish();

    QString runningText() const;
    const QStringList& finishedUtterances() const { return m_finished; }

private:
    void decodeBlock(std::span<const std::int16_t> block);
    void endUtterance();

    PocketsphinxDecoderPool::Lease m_decoder;
    std::vector<std::int16_t> m_held;
    QStringList m_finished;
    QString m_current;
    bool m_heardSpeech = false;
    std::size_t m_unchangedSamples = 0;
    bool m_finishedSession = false;
};

} // namespace qm
