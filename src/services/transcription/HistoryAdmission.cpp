// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/HistoryAdmission.h"

#include "services/output/TranscriptText.h"

namespace qm::historyadmission {

// Sorts a sample by its source name and then decides by kind, text and setting whether its
// transcript is kept.
HistorySource sampleSourceKind(const QString& sourceName)
{
    return sourceName.contains(u"dictation", Qt::CaseInsensitive) ? HistorySource::dictation
                                                                  : HistorySource::voiceMemo;
}

bool admits(HistorySource kind, const QString& text, bool keepDictations)
{
    // Checked before the kind, so files and links with empty text are refused too.
    if (text.isEmpty())
        return false;
    switch (kind) {
    case HistorySource::dictation:
        // Nine words are refused and ten pass; with the setting off, the words are not counted at
        // all.
        return keepDictations && transcripttext::wordCount(text) >= minimumWords;
    case HistorySource::voiceMemo:
        return transcripttext::wordCount(text) >= minimumWords;
    case HistorySource::file:
    case HistorySource::url:
        return true;
    }
    return false;
}

} // namespace qm::historyadmission
