// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/PocketsphinxCaptionStreaming.h"

#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "core/QuillmarshLog.h"
#include "speech/nemotron/NewestSampleQueue.h"
#include "speech/system/AppleSpeechEngine.h"
#include "speech/system/PocketsphinxLiveSession.h"
#include "speech/system/SystemSpeechAssetRequest.h"

namespace qm {

// One caption run's session. The token, the callback and the queue are set
// on the main thread before the worker sees the session; `live` belongs to
// the worker; `active` is cleared on the main thread when the session is
// finished or retired, and checked there before a text is delivered.
struct PocketsphinxCaptionStreaming::Session {
    explicit Session(std::function<void(const NemotronSessionToken&, const QString&)> partial)
        : token(NemotronSessionToken::make()), onPartial(std::move(partial)), queue(waitingArrays)
    {
    }

    const NemotronSessionToken token;
    const std::function<void(const NemotronSessionToken&, const QString&)> onPartial;
    NewestSampleQueue queue;
    std::unique_ptr<PocketsphinxLiveSession> live;
    bool active = true;
};

PocketsphinxCaptionStreaming::PocketsphinxCaptionStreaming(std::shared_ptr<PocketsphinxDecoderPool> decoders,
                                                           QString modelFolder)
    : m_decoders(std::move(decoders))
    , m_provider(std::make_shared<PocketsphinxSpeechProvider>(std::move(modelFolder), nullptr, m_decoders))
    , m_worker(std::make_shared<SerialWorkQueue>())
{
}

PocketsphinxCaptionStreaming::~PocketsphinxCaptionStreaming() = default;

bool PocketsphinxCaptionStreaming::servesLanguage(const std::optional<QString>& languageHint) const
{
    return !languageHint || m_provider->supportedLocale(*languageHint).has_value();
}

void PocketsphinxCaptionStreaming::loadModels(std::function<void(const QString&)>,
                                              std::function<void(bool hasModels)> done)
{
    // The model comes with the system's packages: nothing to download, only
    // whether its files are there, which the provider answers from the disk.
    m_worker->post([provider = m_provider, done = std::move(done)] {
        bool present = true;
        try {
            provider->assetInstallationRequest(QString::fromLatin1(PocketsphinxSpeechProvider::localeIdentifier));
        } catch (const AppleSpeechEngine::EngineError&) {
            present = false;
        }
        postToMainThread([done, present] { done(present); });
    });
}

void PocketsphinxCaptionStreaming::beginSession(
    const std::optional<QString>& languageHint,
    std::function<void(const NemotronSessionToken&, const QString&)> onPartial,
    std::function<void(std::optional<NemotronSessionToken>)> done)
{
    if (!servesLanguage(languageHint)) {
        done(std::nullopt);
        return;
    }
    if (m_active)
        retire(std::exchange(m_active, nullptr), [] {});
    auto session = std::make_shared<Session>(std::move(onPartial));
    m_active = session;
    m_worker->post([session, decoders = m_decoders, done = std::move(done)] {
        try {
            session->live = std::make_unique<PocketsphinxLiveSession>(decoders);
        } catch (const std::exception& error) {
            QuillmarshLog::transcribe.error(QStringLiteral("Live caption session failed: ") + QString::fromUtf8(error.what()));
        }
        const std::optional<NemotronSessionToken> token =
            session->live ? std::optional(session->token) : std::nullopt;
        postToMainThread([done, token] { done(token); });
    });
}

void PocketsphinxCaptionStreaming::feed(std::vector<float> samples, const NemotronSessionToken& token)
{
    if (samples.empty() || !m_active || m_active->token != token)
        return;
    m_active->queue.put(std::move(samples));
    m_worker->post([session = m_active] {
        if (!decodeWaiting(*session))
            return;
        postToMainThread([session, text = session->live->runningText()] {
            if (session->active)
                session->onPartial(session->token, text);
        });
    });
}

// Worker: decodes every array that waits; true when the running text
// changed. The worker is the queue's only consumer, so a waiting count above
// zero means a take that does not block.
bool PocketsphinxCaptionStreaming::decodeWaiting(Session& session)
{
    bool changed = false;
    while (session.queue.waitingCount() > 0) {
        const std::optional<std::vector<float>> samples = session.queue.take();
        if (!samples || !session.live)
            continue;
        try {
            changed = session.live->feed(std::span<const float>(*samples)) || changed;
        } catch (const std::exception& error) {
            // That array is lost; the session and its earlier text go on.
            QuillmarshLog::transcribe.error(QStringLiteral("Live caption decoding failed: ") + QString::fromUtf8(error.what()));
        }
    }
    return changed;
}

void PocketsphinxCaptionStreaming::finishSession(const NemotronSessionToken& token, std::function<void()> done)
{
    if (!m_active || m_active->token != token) {
        done();
        return;
    }
    retire(std::exchange(m_active, nullptr), std::move(done));
}

// Main thread: no text of the session is delivered from now on; the worker
// decodes what it was fed, ends its utterance and lets the decoder go.
void PocketsphinxCaptionStreaming::retire(std::shared_ptr<Session> session, std::function<void()> done)
{
    session->active = false;
    session->queue.finish();
    m_worker->post([session = std::move(session), done = std::move(done)] {
        decodeWaiting(*session);
        try {
            if (session->live)
                session->live->finish();
        } catch (const std::exception& error) {
            QuillmarshLog::transcribe.error(QStringLiteral("Live caption finish failed: ") + QString::fromUtf8(error.what()));
        }
        session->live.reset();
        postToMainThread(done);
    });
}

} // namespace qm
