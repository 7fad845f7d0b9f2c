// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/TranscribePaneStatus.h"

#include "core/Localization.h"
#include "core/UserFacingErrorText.h"

namespace qm {

QString TranscribePaneStatus::title() const
{
    if (videoWorking)
        return videoNote.isEmpty() ? localized(QStringLiteral("Downloading video…")) : videoNote;
    if (busy)
        return progressNote.isEmpty() ? localized(QStringLiteral("Transcribing…")) : progressText();
    if (!videoNote.isEmpty())
        return videoNote;
    if (!progressNote.isEmpty())
        return progressText();
    if (loadingModel)
        return localized(QStringLiteral("Loading model…"));
    // A failed download that left no note still shows on a danger card; the
    // idle invitation would read as if nothing had gone wrong.
    if (videoFailed)
        return localized(QStringLiteral("The video could not be downloaded. Try another format or link."));
    return localized(QStringLiteral("Drop audio or video here"));
}

QString TranscribePaneStatus::progressText() const
{
    // A failure of a known cause reads as that cause's sentence, as on every
    // other surface, whatever the failing step's words; with model names
    // shown the step's own words (which may name the model) stay.
    if (lastJobFailed && !showModelNames && failureCause)
        return failureCauseText(*failureCause);
    const QString text = localized(progressNote);
    if (showModelNames || !containsTechnicalDetail(text))
        return text;
    if (lastJobFailed)
        return localized(QStringLiteral(
            "The local task could not be completed. Open Activity or Models & Quality for details."));
    return localized(QStringLiteral("Quillmarsh is preparing the selected local capability…"));
}

} // namespace qm
