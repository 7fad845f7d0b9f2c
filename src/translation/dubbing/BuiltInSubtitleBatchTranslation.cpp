// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/dubbing/BuiltInSubtitleBatchTranslation.h"

#include "base/CancellationError.h"
#include "core/roles/CausedFailureError.h"
#include "core/settings/SettingsKeys.h"
#include "llm/BuiltinModel.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/engine/Server.h"
#include "translation/engine/SubtitleBatches.h"

namespace qm {

// Runs dubbing's subtitle translation on the built-in model and turns the engine's failures into
// the error type dubbing can handle. The installed check and the translation both read the stored
// model at the moment of the call, so a changed choice applies to the next call on the same
// object.
bool BuiltInSubtitleBatchTranslation::isBuiltInModelInstalled() const
{
    const QString stored = SettingsKeys::builtinLLMModelRaw.read();
    // An empty setting is handed to the resolver as no choice at all, not as an empty model name.
    const LanguageModelPack* pack
        = BuiltinModels::pack(BuiltinModels::resolve(stored.isEmpty() ? std::nullopt : std::optional<QString>(stored)));
    // The finder is tested before use because calling an empty std::function throws.
    return pack && m_installedFile && m_installedFile(*pack).has_value();
}

SubtitleBatchTranslation::Result BuiltInSubtitleBatchTranslation::translate(
    const QString& srt, const std::optional<QString>& sourceLanguage, const QString& targetLanguage,
    const ProgressCallback& progress, const FallbackCallback& fallback, std::stop_token stop)
{
    TranslationEngine::SubtitleRequest request;
    request.document = srt;
    request.sourceLanguage = sourceLanguage;
    request.targetLanguage = targetLanguage;
    request.server = TranslationEngine::builtInServer(SettingsKeys::builtinLLMModelRaw.read());
    request.onProgress = progress;
    // The specialised route is never chosen here; a fallback is only logged.
    request.onRouteFallback = [fallback] {
        if (fallback)
            fallback(QStringLiteral("the specialised route fell back to the general model"));
    };
    try {
        const TranslationEngine::ChunkReport report = TranslationEngine::translateSubtitleBatches(request, stop);
        // Failed chunks are returned beside the text, not thrown, so a partly translated document
        // still reaches the caller.
        return Result{report.translation, report.failedChunks};
    } catch (const CancellationError&) {
        // Must stand before the catch-all, which would turn a stop into a reported failure.
        throw;
    } catch (...) {
        // Dubbing cannot see the engine's error types: the failure goes on
        // as its description and the cause its error carries.
        throw CausedFailureError(TranslationEngine::causedError(std::current_exception()));
    }
}

} // namespace qm
