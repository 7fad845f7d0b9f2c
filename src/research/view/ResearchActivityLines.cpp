// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchActivityLines.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "research/view/ResearchElapsedText.h"

namespace qm {

// Turns a snapshot of the store's state into the strip's texts and button flags, keeping nothing
// between calls and taking the time from the caller. For the title, a stop under way outranks the
// progress text, and "Working…" fills in when there is neither.
ResearchActivityLines ResearchActivityLines::of(const State& state, const QDateTime& now)
{
    ResearchActivityLines lines;
    if (state.isStopping)
        lines.title = localized(QStringLiteral("Stopping after the current operation…"));
    else if (!state.progressText.isEmpty())
        lines.title = state.progressText;
    else
        lines.title = localized(QStringLiteral("Working…"));
    // Compared with progressText rather than with the title, so a line that repeats it is left out
    // even while the title speaks of stopping.
    if (!state.engineProgressText.isEmpty() && state.engineProgressText != state.progressText)
        lines.detail = state.engineProgressText;
    if (state.startedAt) {
        lines.elapsed = localized(QStringLiteral("Elapsed: %@"))
                            .replace(QStringLiteral("%@"), researchElapsedText(*state.startedAt, now));
        // Nested under the start time: without one, the count stays empty even when characters
        // have arrived.
        if (state.generatedCharacters >= 1)
            lines.characters = localizedCount(QStringLiteral("%d response characters received"), state.generatedCharacters)
                                   .replace(QStringLiteral("%d"), QString::number(state.generatedCharacters));
    }
    // A stop is offered only for a research job, never for an import or a save.
    lines.showsStop = state.hasJob;
    lines.stopTitle = state.isStopping ? localized(QStringLiteral("Stopping…")) : localized(QStringLiteral("Stop"));
    // During a stop the button stays visible, with its other title, but cannot be pressed again.
    lines.canStop = state.hasJob && !state.isStopping;
    return lines;
}

} // namespace qm
