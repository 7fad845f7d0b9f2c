// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/FileTranscriptionService.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "services/transcription/BuiltSegment.h"
#include "services/transcription/GigaAMRecognizer.h"
#include "services/transcription/ProgressNoteRelay.h"
#include "services/transcription/SpeakerTurnMerge.h"
#include "services/transcription/TranscriptResultText.h"
#include "services/transcription/TranscriptionStatus.h"
#include "speech/LocalInferenceSerialLane.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Transcribes a recording one speaker turn at a time: turns are merged, cut into sample ranges,
// recognised under the engine's lane and turned into segments. The kept turns and the segments
// grow together, one of each per turn that gave text, and the speaker labels are worked out from
// both lists after the loop.
constexpr double sampleRate = 16000;
// Pieces shorter than 0.2 s hold too little speech to recognise.
constexpr qsizetype shortestPiece = 3200;

// A time as a sample position within the buffer, at least `from`.
qsizetype samplePosition(double seconds, qsizetype from, qsizetype count)
{
    // Whole samples only: 1.5 s gives 24000. NaN, infinities and times at or before `from` give
    // `from`. The upper bound is tested while the value is still a double, since converting one
    // too large for the integer type is undefined.
    const double position = std::trunc(seconds * sampleRate);
    if (!std::isfinite(position) || position <= double(from))
        return from;
    return position >= double(count) ? count : qsizetype(position);
}

} // namespace

QString FileTranscriptionService::spanProgressNote(const QString& text, int position, int count)
{
    // The position counts from zero, so position 0 of 5 reads "(1/5)".
    return text + u" ("_qs + QString::number(position + 1) + u'/' + QString::number(count) + u')';
}

std::optional<PublishedResult> FileTranscriptionService::transcribeSpeakerSpans(
    std::vector<DiarSpan> turns, std::span<const float> samples, GigaAMRecognizer& engine,
    const std::optional<QString>& languageCode, bool allowsDownload, std::stop_token token)
{
    const std::vector<DiarSpan> merged = mergeSpeakerTurns(std::move(turns));
    const int count = int(merged.size());
    const auto total = qsizetype(samples.size());
    std::vector<DiarSpan> used;
    QStringList texts;
    PublishedResult result;
    for (int i = 0; i < count; ++i) {
        const DiarSpan& turn = merged[std::size_t(i)];
        const qsizetype begin = samplePosition(turn.start, 0, total);
        // With `begin` as the lower bound, a turn that ends before it starts gives an empty range,
        // not a negative one. A turn from 2.0 to 2.125 s covers samples 32000 to 34000, and its
        // 2000 samples are too few to pass the test below.
        const qsizetype end = samplePosition(turn.end, begin, total);
        if (end - begin < shortestPiece) {
            QuillmarshLog::transcribe.debug(u"GigaAM diarized: skipping "_qs +
                                            QString::asprintf("%.2f", turn.end - turn.start) +
                                            u"s span (below 0.2s)"_qs);
            continue;
        }
        // The count includes turns skipped as too short, so the note can go from 2/5 straight to
        // 4/5.
        m_parts.status.setProgressNote(localized(u"Transcribing speaker segments…"_qs) + u' '
                                       + QString::number(i + 1) + u'/' + QString::number(count));
        std::optional<QString> text;
        {
            // Held to the end of this block, so the lane is free again between pieces. The token
            // is tested after the lane is taken, because the job may have been stopped while it
            // waited.
            LocalInferenceSerialLane::Hold hold(engine.lane());
            throwIfCancelled(token);
            // The callback holds a weak pointer, so a pending note does not keep the status alive.
            std::weak_ptr<TranscriptionStatus> status = m_parts.status.weak();
            text = engine.transcribe(samples.subspan(std::size_t(begin), std::size_t(end - begin)), allowsDownload,
                                     LocalComputeCoordinator::Workload::fileSpeech,
                                     [status, i, count](const QString& note) {
                                         postProgressNoteOnMainThread(status, spanProgressNote(note, i, count));
                                     },
                                     token);
        }
        // A stopped job keeps none of its pieces: the run ends cancelled.
        throwIfCancelled(token);
        const QString trimmed = text ? text->trimmed() : QString();
        if (trimmed.isEmpty())
            continue;
        // Ids number the kept segments, not the turns: when turn 0 gives no text, turn 1 becomes
        // segment 0.
        const int id = int(result.segments.size());
        result.segments.push_back(builtSegment(id, float(turn.start), float(turn.end), trimmed));
        used.push_back(turn);
        texts.append(trimmed);
    }
    if (result.segments.empty())
        return std::nullopt;
    result.text = texts.join(u' ');
    result.language = languageCode;
    result.speakerLabels = speakerLabelsForSegments(result.segments, used);
    return result;
}

} // namespace qm
