// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/PieceTranslator.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/text/Graphemes.h"
#include "core/QuillmarshLog.h"
#include "translation/engine/EngineError.h"
#include "translation/engine/EngineServices.h"
#include "translation/engine/TextChunking.h"
#include "translation/engine/TranslatorPrompt.h"

namespace qm::TranslationEngine {
namespace {

// Translates one passage and recovers from failures by calling itself on smaller passages.
// translatePiece repeats a request while its failure is transient, but hands a reply cut by the
// output limit to translateSplit, which calls translatePiece again for each part one level deeper.
// Parts run strictly in order, because the finished translation of one is context for the next.
// Partial text from any level is widened to the whole passage before it reaches the caller's
// callback.
QString pieceCounts(const std::vector<TextPiece>& pieces)
{
    QStringList counts;
    for (const TextPiece& piece : pieces)
        counts.append(QString::number(graphemeCount(piece.text)));
    return u'[' + counts.join(u", "_qs) + u']';
}

QString translateSplit(const PieceRequest& request, int depth, const std::vector<TextPiece>& pieces,
                       std::stop_token token)
{
    QuillmarshLog::translate.info(u"output limit: splitting %1ch into %2 at depth %3"_qs.arg(
        QString::number(graphemeCount(request.text)), pieceCounts(pieces), QString::number(depth + 1)));
    QStringList results;
    for (size_t i = 0; i < pieces.size(); ++i) {
        throwIfCancelled(token);
        PieceRequest part = request;
        // The copy keeps server, style and the other settings; only text and context change. Inner
        // parts see their neighbours, while the outermost ones keep the context of the whole
        // passage.
        part.text = pieces[i].text;
        part.previous = i > 0 ? std::optional(results.back()) : request.previous;
        part.following = i + 1 < pieces.size() ? std::optional(leadingGraphemes(pieces[i + 1].text, 300))
                                               : request.following;
        if (request.onPartial) {
            const QString before = reassembleChunks(results, pieces);
            const QString separator = i > 0 ? pieces[i].separator : QString();
            // The prefix is captured by value, so each partial shows the finished parts, the
            // separator and the growing text. The request is captured by reference and must
            // outlive the call below.
            part.onPartial = [&request, before, separator](const QString& text) {
                request.onPartial(before + separator + text);
            };
        }
        results.append(translatePiece(part, depth + 1, token));
        if (request.onPartial)
            request.onPartial(reassembleChunks(results, pieces));
    }
    return reassembleChunks(results, pieces);
}

} // namespace

QString translatePiece(const PieceRequest& request, int depth, std::stop_token token)
{
    Clock& clock = EngineServices::current().requiredClock();
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            return translateOnce(request, token);
        } catch (const CancellationError&) {
            throw CancellationError();
        } catch (const EngineError& error) {
            if (error.kind() == EngineError::Kind::outputLimit) {
                const std::vector<TextPiece> pieces = splitInHalf(request.text);
                // A split at depth 5 still happens and its parts run at depth 6, where another cut
                // reply is thrown on. Text that can't be divided ends here too, or the recursion
                // would resend the same passage.
                if (depth > deepestSplittingDepth || graphemeCount(request.text, 2) < 2 || pieces.size() < 2)
                    throw EngineError(error.message(), EngineError::Kind::outputLimit);
                return translateSplit(request, depth, pieces, token);
            }
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        // The count belongs to this call, so each part of a split passage starts again with three
        // requests of its own.
        if (!isTransientError(failure) || attempt >= maximumRequestsPerPiece)
            std::rethrow_exception(failure);
        QuillmarshLog::translate.info(u"transient translation failure attempt %1/3: %2"_qs.arg(
            QString::number(attempt), errorDescription(failure)));
        cancellableSleep(std::chrono::seconds(attempt * 2), token, clock);
    }
}

} // namespace qm::TranslationEngine
