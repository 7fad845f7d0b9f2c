// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/SubtitleDocument.h"
#include "translation/engine/TranslationResumeStore.h"

#include <vector>

namespace qm::TranslationEngine {

// The text without the spaces and tabs (Unicode space separators) at its
// ends; line breaks stay.
QString trimmedHorizontalSpace(const QString& text);
// Reads SRT or WebVTT text (a leading byte-order mark dropped, CRLF read as
// LF) into a header, cues with budgets and the blocks that are not cues.
SubtitleDocument parseSubtitleDocument(const QString& document);
// On-screen seconds of a timecode line; 0 for anything unreadable.
double cueDuration(const QString& timecodeLine);
double parseCueTimestamp(const QString& timestamp);
// The characters a cue of that many seconds may hold: 17 a second, 15 to 84.
qint64 cueBudget(double seconds);
TranslationResumeStore::Chunk cueResumeChunk(const Cue& cue, int position, int cueCount);
// A translated cue text made safe to write: no blank line (which would end
// the cue when the file is read again) and no "-->" (which would read as a
// timecode line).
QString writableCueText(const QString& text);
// The document written back with LF ends, no byte-order mark and a final
// line feed. Fails when every cue is untranslated and the task goes on.
QString renderSubtitleDocument(const SubtitleDocument& document, const std::vector<int>& untranslated,
                               bool cancelled);

} // namespace qm::TranslationEngine
