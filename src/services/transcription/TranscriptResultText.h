// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/LanguageChoice.h"
#include "library/HistorySegment.h"
#include "services/transcription/PublishedResult.h"
#include "speech/diarization/DiarSpan.h"
#include "speech/whisper/WhisperResult.h"

#include <QString>

#include <optional>
#include <vector>

namespace qm {

// How the transcription service turns what an engine returned into what it
// shows and keeps. Stateless; any thread.

// An engine text without its special tokens ("<|en|>", "<|0.00|>", ...), with
// every run of white space made one space and both ends trimmed.
QString cleanedTranscriptText(const QString& text);

// The result of one run: the cleaned texts of its segments without the stock
// lines speech models invent in silence (the cleaned result texts when no
// segment text is left), the cleaned segments, the first result's language
// and one empty speaker label per segment.
PublishedResult finalText(const std::vector<WhisperResult>& results);

// The language code kept with a result: the chosen language's own code, or
// with automatic detection the primary subtag of the detected tag, lower case
// ("pt_BR" gives "pt"); none when nothing usable was detected.
std::optional<QString> resultLanguageCode(const std::optional<QString>& detected, LanguageChoice choice);

// The library form of the segment at `position`, labelled with the run's
// speaker label at that position when the list is that long.
HistorySegment historySegment(int position, const TranscriptionSegment& segment,
                              const std::vector<std::optional<QString>>& speakerLabels);

// One speaker label per segment, in order: the display label of the span that
// overlaps the segment longest, none where no span overlaps it or there are
// no spans.
std::vector<std::optional<QString>> speakerLabelsForSegments(const std::vector<TranscriptionSegment>& segments,
                                                             const std::vector<DiarSpan>& spans);

} // namespace qm
