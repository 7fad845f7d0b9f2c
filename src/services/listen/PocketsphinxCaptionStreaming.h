// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/listen/CaptionStreaming.h"
#include "speech/system/PocketsphinxSpeechProvider.h"

#include <memory>

namespace qm {

class PocketsphinxDecoderPool;
class SerialWorkQueue;

// Live captions' streaming over the system speech engine: a live
// pocketsphinx session per caption run, for the languages the engine
// recognises (English); for any other a session does not begin, and captions
// fall back to their chunks. Each session takes its decoder from the engine's
// decoder pool and gives it back when it ends, so the model is loaded once
// for the engine rather than once a caption run. Loading the model and decoding run on a worker
// of this object's own; texts and answers come back on the main thread. At
// most one session is active: beginning another retires the one before, and
// only the active session's running text is delivered. Main thread only.
class PocketsphinxCaptionStreaming final : public CaptionStreaming {
public:
    // Arrays that wait for the decoder beyond this many drop the oldest, so
    // a decoder that falls behind catches up with the present.
    static constexpr std::size_t waitingArrays = 8;

    // `decoders` is the engine's pool, over the model in `modelFolder`.
    explicit PocketsphinxCaptionStreaming(std::shared_ptr<PocketsphinxDecoderPool> decoders,
                                          QString modelFolder = PocketsphinxSpeechProvider::defaultModelFolder());
    ~PocketsphinxCaptionStreaming() override;

    // Whether a session would recognise `languageHint` (none: automatic).
    bool servesLanguage(const std::optional<QString>& languageHint) const;

    void loadModels(std::function<void(const QString&)> progress, std::function<void(bool hasModels)> done) override;
    void beginSession(const std::optional<QString>& languageHint,
                      std::function<void(const NemotronSessionToken&, const QString&)> onPartial,
                      std::function<void(std::optional<NemotronSessionToken>)> done) override;
    void feed(std::vector<float> samples, const NemotronSessionToken& token) override;
    void finishSession(const NemotronSessionToken& token, std::function<void()> done) override;

private:
    struct Session;
    static bool decodeWaiting(Session& session);
    void retire(std::shared_ptr<Session> session, std::function<void()> done);

    std::shared_ptr<PocketsphinxDecoderPool> m_decoders;
    std::shared_ptr<PocketsphinxSpeechProvider> m_provider;
    std::shared_ptr<SerialWorkQueue> m_worker;
    std::shared_ptr<Session> m_active;
};

} // namespace qm
