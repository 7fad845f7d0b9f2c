// SPDX-License-Identifier: GPL-3.0-or-later
// Recognition of a whole recording by the streaming engine: its own manager,
// fed in chunk-sized slices under one use lease.
#include "speech/nemotron/NemotronStreamEngine.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"
#include "speech/nemotron/NemotronModelPack.h"
#include "speech/nemotron/StreamingAsrBackend.h"
#include "speech/nemotron/internal/NemotronFailureText.h"

namespace qm {

namespace {

// Status texts reach the caller on the main thread, each in a task of its own.
void postStatus(const NemotronStreamEngine::Status& onStatus, std::function<QString()> text)
{
    if (!onStatus)
        return;
    postToMainThread([onStatus, text = std::move(text)] { onStatus(text()); });
}

NemotronStreamEngine::Transcription recognize(StreamingAsrManager& manager,
                                              const NemotronStreamEngine::Models& models,
                                              std::span<const float> samples, const std::optional<QString>& language,
                                              const NemotronStreamEngine::Status& onStatus, std::stop_token token)
{
    manager.loadModels(models);
    throwIfCancelled(token);
    manager.reset();
    throwIfCancelled(token);
    manager.setLanguage(language);
    throwIfCancelled(token);
    postStatus(onStatus, [] { return localized(u"Transcribing…"_qs); });
    throwIfCancelled(token);
    const std::size_t count = samples.size();
    const auto chunk = std::size_t(NemotronModelPack::chunkSamples);
    for (std::size_t start = 0; start < count; start += chunk) {
        if (start > 0)
            throwIfCancelled(token);
        manager.process(samples.subspan(start, std::min(chunk, count - start)), token);
    }
    const QString text = manager.finish(token);
    return {text.trimmed(), manager.detectedLanguage()};
}

} // namespace

std::optional<NemotronStreamEngine::Transcription>
NemotronStreamEngine::transcribe(std::span<const float> samples, const std::optional<QString>& language,
                                 bool allowsDownload, Workload workload, const Status& onStatus, std::stop_token token)
{
    Q_ASSERT_X(!isMainThread(), "NemotronStreamEngine::transcribe", "blocks: call it on a worker thread");
    throwIfCancelled(token);
    if (samples.empty())
        return Transcription{};
    const Models models = loadSharedModels(allowsDownload, onStatus);
    if (!models)
        return std::nullopt;
    throwIfCancelled(token);
    const std::shared_ptr<UseLease> lease =
        coordinator().acquireUse(LocalWorkerID(QString::fromLatin1(workerID)), workload, token);
    std::unique_ptr<StreamingAsrManager> manager;
    std::exception_ptr failure;
    Transcription result;
    try {
        manager = backend().createManager();
        result = recognize(*manager, models, samples, language, onStatus, token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (manager)
        manager->cleanup();
    lease->release().wait();
    if (!failure)
        return result;
    try {
        std::rethrow_exception(failure);
    } catch (const CancellationError&) {
        throw CancellationError();
    } catch (...) {
    }
    const QString description = nemotron::failureDescription(failure);
    QuillmarshLog::transcribe.error(u"Nemotron one-shot recognition failed: "_qs + description);
    postStatus(onStatus, [description] { return nemotron::streamingModelFailed(description); });
    return std::nullopt;
}

std::optional<NemotronStreamEngine::Transcription>
NemotronStreamEngine::transcribeStreaming(std::span<const float> samples, const std::optional<QString>& language,
                                          bool allowsDownload, Workload workload, const Status& onStatus,
                                          std::stop_token token)
{
    return transcribe(samples, language, allowsDownload, workload, onStatus, token);
}

} // namespace qm
