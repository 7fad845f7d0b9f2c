// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistorySource.h"

#include <QString>

namespace qm {

// Which transcripts of recorded samples the library keeps: short voice notes
// and (unless the user keeps them) dictations would only crowd it. Stateless;
// any thread.
namespace historyadmission {

// The fewest words a voice note or a kept dictation needs to be saved.
inline constexpr int minimumWords = 10;

// The kind of a sample transcript by its source name: a dictation when the
// name contains "dictation" in any letter case, otherwise a voice note.
HistorySource sampleSourceKind(const QString& sourceName);

// Whether a transcript of this kind is saved: never an empty text; files and
// links always; voice notes from 10 words; dictations from 10 words and only
// when "history.keepDictations" (`keepDictations`) is on.
bool admits(HistorySource kind, const QString& text, bool keepDictations);

} // namespace historyadmission

} // namespace qm
