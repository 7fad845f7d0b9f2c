// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/EngineCaptionStreaming.h"

#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "speech/nemotron/NemotronStreamEngine.h"

namespace qm {

// Puts the engine's blocking calls on a worker and posts their answers to the main thread.
// Loading, beginning and finishing share that one queue, while `feed` goes straight to the engine
// on the caller's thread. The token that `beginSession` answers with is what ties later `feed` and
// `finishSession` calls to their session.
EngineCaptionStreaming::EngineCaptionStreaming(std::function<NemotronStreamEngine&()> engine)
    : m_engine(std::move(engine)), m_worker(std::make_shared<SerialWorkQueue>())
{
}

EngineCaptionStreaming::~EngineCaptionStreaming() = default;

void EngineCaptionStreaming::loadModels(std::function<void(const QString&)> progress,
                                        std::function<void(bool hasModels)> done)
{
    // The engine is looked up on the calling thread, before the job is posted. The job holds the
    // plain pointer and copies of the callbacks, not this object, so the engine must outlive the
    // queued work.
    NemotronStreamEngine* engine = &m_engine();
    m_worker->post([engine, progress, done] {
        // Captions never download: without the pack they are chunked.
        const bool hasModels = engine->loadSharedModels(false, [progress](const QString& text) {
            postToMainThread([progress, text] { progress(text); });
        }) != nullptr;
        postToMainThread([done, hasModels] { done(hasModels); });
    });
}

void EngineCaptionStreaming::beginSession(const std::optional<QString>& languageHint,
                                          std::function<void(const NemotronSessionToken&, const QString&)> onPartial,
                                          std::function<void(std::optional<NemotronSessionToken>)> done)
{
    NemotronStreamEngine* engine = &m_engine();
    m_worker->post([engine, languageHint, onPartial, done] {
        const std::optional<NemotronSessionToken> token = engine->beginSession(languageHint, onPartial);
        postToMainThread([done, token] { done(token); });
    });
}

void EngineCaptionStreaming::feed(std::vector<float> samples, const NemotronSessionToken& token)
{
    m_engine().feed(std::move(samples), token);
}

void EngineCaptionStreaming::finishSession(const NemotronSessionToken& token, std::function<void()> done)
{
    NemotronStreamEngine* engine = &m_engine();
    m_worker->post([engine, token, done] {
        engine->finishSession(token);
        postToMainThread(done);
    });
}

} // namespace qm
