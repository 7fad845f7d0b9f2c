// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/QuickTranslationRun.h"

#include "base/CancellationError.h"
#include "base/text/GraphemeText.h"
#include "services/transcription/FeedbackErrorCodeOf.h"
#include "speech/translation/AppleTranslator.h"
#include "translation/engine/TokenBudgets.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/jobs/TranslationJobRules.h"

namespace qm {

namespace {

// Translates one text on the calling thread, choosing between the system translator and the
// chunked model translation. The choice depends on reasoning, style, length and availability. The
// system route reports failure only as an absent value, which sends the run on to the model route
// unless a stop was requested. The model route turns its result or exception into an outcome, so
// its callers learn of engine errors from the outcome's kind. External work goes through the
// functions in the services struct, which is what allows fakes to stand in.
std::optional<QString> systemTranslation(const QuickTranslationRequest& request,
                                         const QuickTranslationServices& services, std::stop_token token)
{
    try {
        const QString answer = services.systemTranslate(request.text, request.source, request.target, token);
        // An empty answer counts as no answer, so it ends in the same absent value as an
        // exception.
        if (!answer.isEmpty())
            return answer;
    } catch (...) {
        // The model route takes over without a word: the user asked for a
        // translation, not for this route.
    }
    return std::nullopt;
}

QuickTranslationOutcome modelTranslation(const QuickTranslationRequest& request,
                                         const QuickTranslationServices& services,
                                         const std::function<void()>& onActivity,
                                         const std::function<void(const QString&)>& onPartial, std::stop_token token)
{
    TranslationEngine::ChunkedRequest chunked;
    chunked.text = request.text;
    chunked.sourceLanguage = request.source;
    chunked.targetLanguage = request.target;
    // Settled first, because the reasoning and context size below depend on this server. The
    // built-in model setting is read only when no server was chosen.
    chunked.server = request.chosenServer ? *request.chosenServer
                                          : TranslationEngine::builtInServer(request.builtinModel());
    chunked.maxChunkCharacters = quickChunkCharacters;
    chunked.thinking = effectiveThinking(request.thinkingRequested, chunked.server, false);
    chunked.style = request.style();
    chunked.numCtx = services.contextSize(chunked.server);
    chunked.onActivity = onActivity;
    chunked.onPartial = onPartial;
    QuickTranslationOutcome outcome;
    try {
        outcome.text = services.translateChunked(chunked, token).translation;
        // Trimming decides the kind only; the text itself keeps its outer white space.
        outcome.kind = outcome.text.trimmed().isEmpty() ? QuickTranslationOutcome::Kind::blank
                                                         : QuickTranslationOutcome::Kind::translated;
    } catch (const CancellationError&) {
        outcome.kind = QuickTranslationOutcome::Kind::cancelled;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // An operation cut short by a stop may throw something other than CancellationError. Once
        // a stop was requested, such an error counts as cancelled and no failure is shown.
        outcome.kind = token.stop_requested() ? QuickTranslationOutcome::Kind::cancelled
                                              : QuickTranslationOutcome::Kind::failed;
        CausedFailure failure = TranslationEngine::causedError(error);
        outcome.errorDescription = std::move(failure.message);
        outcome.errorCause = failure.cause;
        outcome.code = feedbackErrorCode(error);
    }
    return outcome;
}

} // namespace

QuickTranslationServices liveQuickTranslationServices(AppleTranslator& translator)
{
    QuickTranslationServices services;
    // The translator is captured by reference here and below, so it must outlive these services
    // and each copy of them, including those held by running workers.
    services.systemTranslatorAvailable = [&translator] { return translator.provider().exists(); };
    services.systemTranslate = [&translator](const QString& text, const std::optional<QString>& source,
                                             const QString& target, std::stop_token token) {
        return translator.translate(text, source, target, std::move(token));
    };
    services.translateChunked = &TranslationEngine::translateChunked;
    services.contextSize = &TranslationEngine::bookNumCtx;
    services.clock = &Clock::system();
    return services;
}

bool quickTakesSystemTranslator(const QuickTranslationRequest& request, TranslationEngine::Style style,
                                bool translatorAvailable)
{
    // The cheap tests come first, and the text is split into graphemes only if they all pass. A
    // text of 3999 graphemes still qualifies, one of 4000 goes to the model.
    return translatorAvailable && !effectiveThinking(request.thinkingRequested, request.chosenServer, false)
           && style == TranslationEngine::Style::natural
           && GraphemeText(request.text).size() <= quickSystemTranslatorLimit;
}

QuickTranslationOutcome runQuickTranslation(const QuickTranslationRequest& request,
                                            const QuickTranslationServices& services,
                                            const std::function<void()>& onActivity,
                                            const std::function<void(const QString&)>& onPartial,
                                            std::stop_token token)
{
    // An unset function counts as no translator, so services may leave it empty.
    const bool available = services.systemTranslatorAvailable && services.systemTranslatorAvailable();
    if (quickTakesSystemTranslator(request, request.style(), available)) {
        if (const std::optional<QString> answer = systemTranslation(request, services, token))
            return {QuickTranslationOutcome::Kind::translated, *answer, {}, std::nullopt, std::nullopt};
    }
    // systemTranslation() swallows cancellation like any other exception, so the token is what
    // tells a stop from a failure here. The default outcome returned is of kind cancelled.
    if (token.stop_requested())
        return {};
    return modelTranslation(request, services, onActivity, onPartial, token);
}

} // namespace qm
