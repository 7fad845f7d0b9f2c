// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/ChunkedTranslation.h"

#include "base/CancellationError.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "translation/engine/BookMemory.h"
#include "translation/engine/EngineError.h"
#include "translation/engine/EngineServices.h"
#include "translation/engine/ModelNames.h"
#include "translation/engine/PieceTranslator.h"
#include "translation/engine/TextChunking.h"
#include "translation/engine/ThrottleGate.h"
#include "translation/engine/TokenBudgets.h"

#include <algorithm>

namespace qm::TranslationEngine {
namespace {

// Sends a text to the model either as one request or chunk by chunk, and gathers the result into a
// ChunkReport. translateChunked chooses the route by size. translateWhole makes one translatePiece
// call, while translateInChunks must go in order, because a request carries the output before it
// and the running book memory. Both routes look in the resume data before asking the model and
// store what is fresh. An error on the single-request route reaches the caller; on the chunked
// route isFailedChunk decides whether the text goes on.
void progress(const ChunkedRequest& r, int done, int total)
{
    if (r.onProgress)
        r.onProgress(done, total);
}

void partial(const ChunkedRequest& r, const QString& text)
{
    if (r.onPartial)
        r.onPartial(text);
}

QString sourceName(const ChunkedRequest& r)
{
    return r.sourceLanguage ? languageName(*r.sourceLanguage) : u"the source language"_qs;
}

// Finds an earlier result by the id makeChunk gave the chunk. A job without resume data and an id
// that was not stored look the same to the caller: no value, so the model is asked.
std::optional<QString> storedTranslation(const ChunkedRequest& r, const TranslationResumeStore::Chunk& chunk)
{
    if (!r.resume || r.resume->completed.isEmpty())
        return std::nullopt;
    const auto it = r.resume->completed.constFind(chunk.id);
    return it == r.resume->completed.constEnd() ? std::nullopt : std::optional(*it);
}

void store(const ChunkedRequest& r, const TranslationResumeStore::Chunk& chunk, const QString& translation)
{
    if (r.resume && r.resume->store)
        r.resume->store(chunk, translation);
}

// An exception_ptr can be inspected only by throwing it again, so `error` must not be null here.
// An exception of any type other than EngineError counts as no mismatch.
bool isLanguageMismatch(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const EngineError& failure) {
        return failure.kind() == EngineError::Kind::languageMismatch;
    } catch (...) {
        return false;
    }
}

// Of a chunk whose translation threw `error`, which keeps its source text:
// true for a transient failure that outlived its retries (a failed chunk),
// false for a text already in the target language. A stop, and any other
// failure, is thrown on.
bool isFailedChunk(const std::exception_ptr& error, const QString& position, const std::stop_token& token)
{
    // Tested before the other cases, so that once a stop is requested, whatever error surfaced
    // ends the job as a cancellation and is not listed as a failed chunk.
    if (isCancellation(error) || token.stop_requested())
        throw CancellationError();
    if (isTransientError(error)) {
        QuillmarshLog::translate.info(
            u"chunk %1 exhausted transient retries: %2"_qs.arg(position, errorDescription(error)));
        QuillmarshLog::translate.info(
            u"chunk %1: all retries failed — source text kept, reported in ChunkReport"_qs.arg(position));
        return true;
    }
    if (isLanguageMismatch(error)) {
        // Already in the target language: it is its own translation, so the
        // text goes on instead of failing after earlier chunks.
        QuillmarshLog::translate.info(
            u"chunk %1 is already in the target language: kept as it is"_qs.arg(position));
        return false;
    }
    // The remaining failures end the whole job here instead of being met again on the chunks still
    // to come.
    std::rethrow_exception(error);
}

// Fills in what both routes share. The caller adds the neighbouring text, the book memory and the
// partial callback, which differ by route.
PieceRequest pieceRequest(const ChunkedRequest& r, const QString& text, int numCtx)
{
    PieceRequest piece;
    piece.text = text;
    piece.source = r.sourceLanguage;
    piece.target = r.targetLanguage;
    piece.server = r.server;
    piece.thinking = r.thinking;
    piece.style = r.style;
    piece.numCtx = numCtx;
    piece.onActivity = r.onActivity;
    return piece;
}

ChunkReport translateWhole(const ChunkedRequest& r, int in, int out, int window, std::stop_token token)
{
    const TranslationResumeStore::Chunk chunk = TranslationResumeStore::makeChunk(0, 1, r.text, QString());
    if (const auto stored = storedTranslation(r, chunk)) {
        progress(r, 1, 1);
        partial(r, *stored);
        return {*stored, {}, 1};
    }
    progress(r, 0, 1);
    // For example, in 600 and out 700 make 1812, raised to 2048; in 3000 and out 3500 make 7012.
    // The route test has already reserved at least 1024 beyond in and out, so the cap at `window`
    // matters only for a window under 2048.
    const int requestWindow = std::min(std::max(in + out + 512, 2048), window);
    PieceRequest piece = pieceRequest(r, r.text, requestWindow);
    if (r.bookContext)
        piece.bookContext = r.bookContext->snapshot();
    piece.onPartial = r.onPartial;
    const QString translation = translatePiece(piece, 0, token);
    store(r, chunk, translation);
    progress(r, 1, 1);
    partial(r, translation);
    if (r.bookContext) {
        // Read again after the request, so that the update builds on what the box holds now and
        // not on the copy sent with the piece.
        BookContext snapshot = r.bookContext->snapshot();
        snapshot.previousTail = translation;
        r.bookContext->replace(updateBookMemory(snapshot, r.text, translation, sourceName(r),
                                                languageName(r.targetLanguage), r.server, requestWindow,
                                                r.onActivity, token));
    }
    return {translation, {}, 1};
}

ChunkReport translateInChunks(const ChunkedRequest& r, const std::vector<TextPiece>& chunks, std::stop_token token)
{
    const int total = int(chunks.size());
    const bool carry = SettingsKeys::bookContextChain.read();
    const QString srcName = sourceName(r);
    const QString tgtName = languageName(r.targetLanguage);
    std::optional<BookContext> running;
    // Without a shared box the memory starts empty and lives for this job only. With the setting
    // off, `running` stays absent and no memory is sent or updated.
    if (carry)
        running = r.bookContext ? r.bookContext->snapshot() : BookContext{};
    const int window = r.numCtx.value_or(bookNumCtx(r.server));
    // The services copy is a temporary, but the clock is reached through its pointer, so the
    // reference stays usable after the copy is gone.
    ThrottleGate gate(EngineServices::current().requiredClock());
    QStringList outputs;
    std::vector<int> failed;

    for (int i = 0; i < total; ++i) {
        throwIfCancelled(token);
        progress(r, i, total);
        const TextPiece& chunk = chunks[size_t(i)];
        const auto record = TranslationResumeStore::makeChunk(i, total, chunk.text, chunk.separator);
        if (const auto stored = storedTranslation(r, record)) {
            outputs.append(*stored);
            partial(r, reassembleChunks(outputs, chunks));
            if (running) {
                // A stored chunk costs no model call: the memory takes just its text as the tail
                // and is otherwise left as it was.
                running->previousTail = *stored;
                if (r.bookContext)
                    r.bookContext->replace(*running);
            }
            progress(r, i + 1, total);
            continue;
        }
        // Built before the request and copied into the callback below, so streamed text is shown
        // after everything finished so far.
        const QString assembled = reassembleChunks(outputs, chunks);
        PieceRequest piece = pieceRequest(r, chunk.text, window);
        // This is the source text when the chunk before was kept untranslated.
        if (!outputs.isEmpty())
            piece.previous = outputs.back();
        if (i + 1 < total)
            piece.following = leadingGraphemes(chunks[size_t(i) + 1].text, 300);
        piece.bookContext = running;
        if (r.onPartial) {
            piece.onPartial = [&r, &gate, assembled, separator = chunk.separator](const QString& text) {
                // The gate thins out streamed updates only. The finished chunk is reported through
                // partial() without it, so its full text is not dropped.
                if (gate.allow())
                    r.onPartial(assembled.isEmpty() ? text : assembled + separator + text);
            };
        }
        try {
            const QString translation = translatePiece(piece, 0, token);
            // Stored ahead of the memory update, so that a stop during that update still leaves
            // this chunk to a later run.
            store(r, record, translation);
            outputs.append(translation);
            partial(r, reassembleChunks(outputs, chunks));
            // After the last chunk the memory is worth updating only if a shared box hands it on
            // to other work; a job of its own would throw it away.
            if (running && (i + 1 < total || r.bookContext) && !token.stop_requested()) {
                BookContext before = *running;
                before.previousTail = translation;
                running = updateBookMemory(before, chunk.text, translation, srcName, tgtName, r.server, window,
                                           r.onActivity, token);
                if (r.bookContext)
                    r.bookContext->replace(*running);
            }
        } catch (...) {
            // Numbers are 1-based for the reader: with i = 2 of 8 chunks the log says 3/8 and the
            // report lists 3.
            if (isFailedChunk(std::current_exception(), u"%1/%2"_qs.arg(i + 1).arg(total), token))
                failed.push_back(i + 1);
            outputs.append(chunk.text);
            partial(r, reassembleChunks(outputs, chunks));
        }
        progress(r, i + 1, total);
    }
    progress(r, total, total);
    // One chunk that did not fail is enough for a report. With three chunks, two failed and one
    // already in the target language, the caller still gets the text. `total` is above zero here,
    // because translateChunked returns early without chunks; zero would satisfy this test.
    if (int(failed.size()) == total && !token.stop_requested())
        throw EngineError(localizedFromDefaults(u"Translation failed: all %1 chunks failed — check the translation "
                                                u"engine"_qs)
                              .arg(total),
                          EngineError::Kind::permanent);
    return {reassembleChunks(outputs, chunks), failed, total};
}

} // namespace

ChunkReport translateChunked(const ChunkedRequest& r, std::stop_token token)
{
    const bool gemma = isGemmaFamily(r.server);
    const qsizetype limit = gemma ? gemmaSingleRequestCharacters : singleRequestCharacters;
    const int in = estimateTokens(r.text);
    const int out = outputTokenBudget(r.text, r.targetLanguage);
    // Thinking needs room as well. With in 10000 and out 12000 the sum is 23024 without thinking
    // and fits 32768; with it the reserve is 12048, the sum 34048, and the text is chunked.
    const int reserve = r.thinking ? in + 2048 : 1024;
    // A context size set in the request is used as given; the caps apply only to the size found
    // for the server.
    const int window = r.numCtx ? *r.numCtx : std::min(bookNumCtx(r.server), gemma ? 131072 : 32768);
    // Counting up to limit + 1 is enough to tell a text over the limit from one exactly at it.
    const qsizetype characters = graphemeCount(r.text, limit + 1);
    if (characters <= limit && in + out + reserve <= window)
        return translateWhole(r, in, out, window, token);
    const std::vector<TextPiece> chunks = splitIntoChunks(r.text, r.maxChunkCharacters);
    if (chunks.empty())
        return {r.text, {}, 0};
    return translateInChunks(r, chunks, token);
}

} // namespace qm::TranslationEngine
