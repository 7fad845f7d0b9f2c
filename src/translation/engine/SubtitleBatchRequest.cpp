// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/SubtitleBatchRequest.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "translation/engine/EngineError.h"
#include "translation/engine/EngineServices.h"
#include "translation/engine/TokenBudgets.h"
#include "translation/engine/TranslatorPrompt.h"

namespace qm::TranslationEngine {

// Sends a set of numbered cues as one chat message and returns the raw reply, retrying or halving
// the set when a request fails. The cues become one line each, and their numbers travel with them
// through every split, so the joined replies of two halves read like the reply to one request.
// Failures, including an empty reply, are gathered in one exception pointer and judged after the
// request in a fixed order: cancellation, output limit, then retry.
QString batchMessage(const std::vector<NumberedCue>& cues)
{
    QStringList lines;
    for (const auto& [number, cue] : cues) {
        QString text = cue.text;
        // A raw line break would leave the rest of the cue on a line without a number.
        text.replace(u'\n', u" ⏎ "_qs);
        // The text is appended after the placeholders are filled, so a "%1" inside a cue stays as
        // it is.
        lines.append(u"[%1] (≤%2) "_qs.arg(number).arg(cue.budget) + text);
    }
    return lines.join(u'\n');
}

QString requestSubtitleBatch(const std::vector<NumberedCue>& cues, int depth, const BatchSettings& s,
                             std::stop_token token)
{
    const QString message = batchMessage(cues);
    const qsizetype length = graphemeCount(message);
    Clock& clock = EngineServices::current().requiredClock();
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            const QString reply = chat(s.systemPrompt, message, s.server, false, 0.2, s.numCtx,
                                       outputTokenBudget(message, s.targetLanguage), s.onActivity, {}, token);
            const bool cancelled = token.stop_requested();
            logChatReply(s.numCtx, length, reply, cancelled);
            // After a stop even an empty reply is handed back, since asking again would be
            // pointless.
            if (!reply.trimmed().isEmpty() || cancelled)
                return reply;
            failure = std::make_exception_ptr(
                EngineError(localizedFromDefaults(u"empty model response"_qs), EngineError::Kind::permanent));
        } catch (...) {
            failure = std::current_exception();
            logChatFailure(s.numCtx, length, failure);
        }
        if (isCancellation(failure))
            throw CancellationError();
        // Rethrown only to learn its type. Exceptions leaving the first handler, also those from
        // the halves, aren't caught by the second one, which merely lets other failures go on to
        // the retry check.
        try {
            std::rethrow_exception(failure);
        } catch (const EngineError& error) {
            if (error.kind() == EngineError::Kind::outputLimit) {
                // A single cue can't be divided. Twenty cues shrink along the larger halves as 20,
                // 10, 5, 3, 2, 1, reaching one cue at depth 5, before the depth limit applies.
                if (cues.size() < 2 || depth >= 6)
                    throw;
                QuillmarshLog::translate.info(u"SRT batch %1: output limit, splitting %2 cues at depth %3"_qs.arg(
                    QString::number(s.batchIndex + 1), QString::number(cues.size()), QString::number(depth + 1)));
                const auto middle = cues.begin() + qsizetype(cues.size() / 2);
                // The halves run one after the other, and if the second fails the reply of the
                // first is lost with it.
                const QString first = requestSubtitleBatch({cues.begin(), middle}, depth + 1, s, token);
                const QString second = requestSubtitleBatch({middle, cues.end()}, depth + 1, s, token);
                return first + u'\n' + second;
            }
        } catch (...) {
        }
        // The waits are twice the attempt number in seconds; the third failure is thrown on
        // without a wait.
        if (!isTransientError(failure) || attempt >= 3)
            std::rethrow_exception(failure);
        QuillmarshLog::translate.error(u"SRT batch %1/%2 transient attempt %3/3: %4"_qs.arg(
            QString::number(s.batchIndex + 1), QString::number(s.batchCount), QString::number(attempt),
            errorDescription(failure)));
        cancellableSleep(std::chrono::seconds(attempt * 2), token, clock);
    }
}

} // namespace qm::TranslationEngine
