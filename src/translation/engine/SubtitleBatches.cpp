// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/SubtitleBatches.h"

#include "base/CancellationError.h"
#include "base/text/GraphemeText.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "translation/engine/EngineError.h"
#include "translation/engine/SubtitleBatchRequest.h"
#include "translation/engine/SubtitleDocuments.h"
#include "translation/engine/TokenBudgets.h"
#include "translation/engine/TranslatorPrompt.h"

#include <QRegularExpression>

#include <set>

namespace qm::TranslationEngine {
namespace {

// Translates a subtitle document batch by batch, writing accepted answers into the parsed cues and
// rendering that same document at the end. Each batch first takes usable answers from the resume
// data, then asks in rounds for the cue numbers still open, and finally writes its texts back and
// notes the gaps. Numbers are local to a batch and start at 1; they tie prompt, reply and results
// together. The end of one batch feeds the prompt of the next, so batches must run in order.
const QString lineBreakMark = u" ⏎ "_qs;

void progress(const SubtitleRequest& r, int done, int total)
{
    if (r.onProgress)
        r.onProgress(done, total);
}

// A translation that says nothing (a marker alone, blanks) is no translation:
// the cue is asked again, else it keeps its source and is listed.
bool isUsable(const QString& translation)
{
    QString visible = translation;
    visible.remove(u'⏎');
    return !visible.trimmed().isEmpty();
}

// One batch of the run.
struct Batch {
    // Zero-based positions in the document's cues, with end excluded. The containers below are
    // keyed from 1 to size() instead: with start 20, key 1 is the cue at position 20.
    int start = 0;
    int end = 0;
    // Answers as they came from the reply or the resume data, with line break marks still in
    // place.
    std::map<int, QString> results;
    std::set<int> reused;
    std::map<int, TranslationResumeStore::Chunk> records;
    int size() const { return end - start; }
};

// Lists the cues without an answer under their original batch numbers. If only 4 and 17 are
// missing, the next round asks for [4] and [17], so replies of different rounds fit the same map.
std::vector<NumberedCue> pending(const Batch& batch, const std::vector<Cue>& cues)
{
    std::vector<NumberedCue> out;
    for (int k = 1; k <= batch.size(); ++k) {
        if (!batch.results.count(k))
            out.emplace_back(k, cues[size_t(batch.start + k - 1)]);
    }
    return out;
}

// Requests rounds until every cue has an answer or three rounds are done.
void requestRounds(Batch& batch, const std::vector<Cue>& cues, const BatchSettings& settings, std::stop_token token)
{
    for (int round = 1;; ++round) {
        QString reply;
        try {
            reply = requestSubtitleBatch(pending(batch, cues), 0, settings, token);
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            // A stop counts as a cancellation even if the request failed for another reason in the
            // meantime.
            if (isCancellation(error) || token.stop_requested())
                throw CancellationError();
            // A lasting failure ends the whole translation. A transient one that outlived its
            // retries ends only this batch: answers from earlier rounds stay, the rest keep their
            // source, and the next batch still runs.
            if (!isTransientError(error))
                throw;
            QuillmarshLog::translate.error(u"SRT batch %1/%2 exhausted transient retries: %3"_qs.arg(
                QString::number(settings.batchIndex + 1), QString::number(settings.batchCount),
                errorDescription(error)));
            return;
        }
        for (const auto& [number, text] : parseCueReply(reply)) {
            // The range is tested on the 64-bit number before it is narrowed, so a huge number
            // can't wrap into a valid one. An answer from an earlier round or the resume data is
            // never replaced, and an unusable one leaves its cue open for the next round.
            if (number >= 1 && number <= batch.size() && !batch.results.count(int(number)) && isUsable(text))
                batch.results[int(number)] = text;
        }
        if (int(batch.results.size()) == batch.size())
            return;
        QuillmarshLog::translate.info(u"SRT batch %1: %2/%3 cues parsed; round %4 will request only missing cues"_qs.arg(
            QString::number(settings.batchIndex + 1), QString::number(batch.results.size()),
            QString::number(batch.size()), QString::number(round)));
        if (round == 3)
            return;
        throwIfCancelled(token);
    }
}

// Collects the translated ones among the last three cues of a batch; for positions 20 to 39 these
// are 37, 38 and 39. It reads the cue texts, so it must run after the answers have been written
// into them.
QString continuityOf(const Batch& batch, const std::vector<Cue>& cues)
{
    QStringList lines;
    for (int p = std::max(batch.start, batch.end - 3); p < batch.end; ++p) {
        if (batch.results.count(p - batch.start + 1)) {
            // A copy, so flattening the line breaks doesn't touch the cue itself.
            QString text = cues[size_t(p)].text;
            lines.append(text.replace(u'\n', u' '));
        }
    }
    // Cut from the front, which keeps the lines nearest to the next batch.
    return GraphemeText(lines.join(u'\n')).last(400);
}

} // namespace

// The line format described here has to agree with what batchMessage writes and parseCueReply
// reads. The continuity part is left out when there is none, as for the first batch.
QString subtitleSystemPrompt(const QString& targetLanguage, Style style, const QString& continuity)
{
    QString prompt = u"/no_think\nYou are a professional subtitle translator. Translate subtitles to "_qs
                     + languageName(targetLanguage)
                     + u". Preserve the `[N]` marker at the start of every line. Each line carries a `(≤N)` "
                       u"CHARACTER BUDGET — condense, rephrase and tighten the translation so it fits within N "
                       u"characters and can be read inside the cue's on-screen time. Stay at or under the budget; "
                       u"never exceed it. Keep individual on-screen lines under 42 characters; use ` ⏎ ` to break "
                       u"long lines. Never add commentary — return only the translated lines.\n\n"_qs
                     + styleBlock(style);
    if (!continuity.isEmpty())
        prompt += u"\n\nFor tone/continuity, the immediately preceding subtitles were translated as:\n"_qs + continuity;
    return prompt;
}

// Walks through the lines with one open cue: a marker opens a new cue, other lines extend the open
// one, and text before the first marker is dropped. "[1] (≤20) Hallo", "Welt", "[2] Ja" gives 1 as
// "Hallo" and "Welt" on two lines, and 2 as "Ja".
std::map<qint64, QString> parseCueReply(const QString& reply)
{
    // With Unicode properties \d also matches digits of other scripts, which is why the captured
    // number is checked for ASCII below.
    static const QRegularExpression marker(uR"(^\[(\d+)\]\s*)"_qs, QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression echo(uR"(^\(≤\d+\)\s*)"_qs, QRegularExpression::UseUnicodePropertiesOption);
    std::map<qint64, QString> result;
    std::optional<qint64> current;
    QStringList lines;
    auto close = [&] {
        if (current)
            result[*current] = lines.join(u'\n');
    };
    for (const QString& line : reply.split(u'\n')) {
        const QString trimmed = trimmedHorizontalSpace(line);
        const QRegularExpressionMatch match = marker.match(trimmed);
        if (!match.hasMatch()) {
            if (current)
                lines.append(line);
            continue;
        }
        bool ok = false;
        const qint64 number = match.captured(1).toLongLong(&ok);
        bool ascii = true;
        for (const QChar c : match.captured(1))
            ascii = ascii && c.unicode() < 128;
        // A number that overflows 64 bits or has non-ASCII digits opens no cue, and its line is
        // dropped.
        if (!ok || !ascii)
            continue; // the cue before stays current
        close();
        current = number;
        QString first = trimmed.mid(match.capturedLength(0));
        // Models may repeat the budget from the prompt, which must not end up in the subtitle.
        first.remove(echo);
        lines = {first};
    }
    // No marker follows the last cue, so it would be lost without this call.
    close();
    return result;
}

ChunkReport translateSubtitleBatches(const SubtitleRequest& r, std::stop_token token)
{
    SubtitleDocument document = parseSubtitleDocument(r.document);
    // A reference into the document, so texts assigned through it are what gets rendered at the
    // end.
    std::vector<Cue>& cues = document.cues;
    const int cueCount = int(cues.size());
    // Text without a single cue is an error, while a blank document passes through with a report
    // of zero cues.
    if (cueCount == 0 && !r.document.trimmed().isEmpty())
        throw EngineError(localizedFromDefaults(u"Subtitle translation failed: no subtitle cues found"_qs),
                          EngineError::Kind::permanent);
    const int numCtx = bookNumCtx(r.server);
    // Rounds up: 45 cues give (45 + 19) / 20 = 3 batches, the last one covering positions 40 to
    // 44.
    const int batchCount = (cueCount + cuesPerBatch - 1) / cuesPerBatch;
    std::vector<int> untranslated;
    if (cueCount == 0)
        progress(r, 0, 0);
    QString continuity;
    for (int b = 0; b < batchCount; ++b) {
        throwIfCancelled(token);
        progress(r, b, batchCount);
        Batch batch;
        batch.start = cuesPerBatch * b;
        batch.end = std::min(batch.start + cuesPerBatch, cueCount);
        QStringList texts;
        for (int p = batch.start; p < batch.end; ++p)
            texts.append(cues[size_t(p)].text);
        if (isSourceLanguageMismatch(texts.join(u'\n'), r.sourceLanguage, r.targetLanguage)) {
            // Already in the target language: kept as it is, and the file goes
            // on instead of failing after earlier batches were translated.
            QuillmarshLog::translate.info(u"SRT batch %1/%2 is already in the target language: kept as it is"_qs.arg(
                QString::number(b + 1), QString::number(batchCount)));
            // The next batch would otherwise be told that older lines came immediately before it.
            // The skipped cues aren't listed as untranslated.
            continuity.clear();
            continue;
        }
        const BatchSettings settings{subtitleSystemPrompt(r.targetLanguage, r.style, continuity), r.server, numCtx,
                                     r.targetLanguage, r.onActivity, b, batchCount};
        for (int k = 1; k <= batch.size(); ++k) {
            const int position = batch.start + k - 1;
            // Made while the cue still holds its source text; further down the translation
            // overwrites it.
            batch.records[k] = cueResumeChunk(cues[size_t(position)], position, cueCount);
            if (r.resume && r.resume->completed.contains(batch.records[k].id)) {
                const QString stored = r.resume->completed.value(batch.records[k].id);
                // A stored answer that shows nothing is ignored, so its cue is requested again.
                if (isUsable(stored)) {
                    batch.results[k] = stored;
                    batch.reused.insert(k);
                }
            }
        }
        throwIfCancelled(token);
        // A batch answered completely from the resume data sends no request.
        if (int(batch.results.size()) < batch.size())
            requestRounds(batch, cues, settings, token);
        for (const auto& [k, text] : batch.results) {
            QString lines = text;
            lines.replace(lineBreakMark, u"\n"_qs);
            cues[size_t(batch.start + k - 1)].text = writableCueText(lines);
            // The answer is stored with its marks, before the conversion above, so a resumed run
            // puts it through the same steps. Reused answers are already stored and are skipped.
            if (!batch.reused.count(k) && r.resume && r.resume->store)
                r.resume->store(batch.records[k], text);
        }
        for (int k = 1; k <= batch.size(); ++k) {
            if (!batch.results.count(k))
                untranslated.push_back(batch.start + k);
        }
        continuity = continuityOf(batch, cues);
    }
    if (cueCount > 0)
        progress(r, batchCount, batchCount);
    // A stop during the last batch may arrive too late to throw, so the renderer is told about it.
    const QString written = renderSubtitleDocument(document, untranslated, token.stop_requested());
    return {written, untranslated, cueCount};
}

} // namespace qm::TranslationEngine
