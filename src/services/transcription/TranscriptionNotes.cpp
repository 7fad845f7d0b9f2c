// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionNotes.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "services/transcription/TranscriptionState.h"

namespace qm {

namespace {

// The Whisper-family engine's name in the notes that show engine names.
const auto whisperDisplayName = u"Whisper"_qs;

} // namespace

QString fallbackEngineNote(const QString& engineName, const std::optional<QString>& reason)
{
    // With model names shown, the reason goes in as given, neither localized nor checked for
    // technical detail. The placeholders are filled in order, so engine "X" with reason "timeout"
    // reads "X failed (timeout) — using Whisper…".
    if (SettingsKeys::showModelNames.read()) {
        if (reason)
            return formatPlaceholders(localizedFromDefaults(u"%@ failed (%@) — using %@…"_qs),
                                      {engineName, *reason, whisperDisplayName});
        return formatPlaceholders(localizedFromDefaults(u"%@ unavailable — using %@…"_qs),
                                  {engineName, whisperDisplayName});
    }
    const QString plain = localizedFromDefaults(u"Retrying with the fallback engine…"_qs);
    if (!reason)
        return plain;
    QString text = localizedFromDefaults(*reason);
    // The check is made on the localized text, which is what the user would read. A technical
    // reason is emptied, so it ends in the same plain note as a reason that was empty from the
    // start.
    if (containsTechnicalDetail(text))
        text.clear();
    if (text.isEmpty())
        return plain;
    return formatPlaceholders(localizedFromDefaults(u"Retrying with the fallback engine… (%@)"_qs), {text});
}

QString engineNotReadyMessage(const TranscriptionState& state)
{
    const QString base = localizedFromDefaults(u"Speech engine is not loaded — open Settings → Models & Quality."_qs);
    const QString detail = state.engineNote.trimmed();
    // A note of white space alone counts as none, which avoids empty brackets after the message.
    if (detail.isEmpty())
        return base;
    QString text = localizedFromDefaults(detail);
    // With model names hidden, a technical detail is replaced by a general sentence, so the
    // message still says that the selected engine is the cause.
    if (!SettingsKeys::showModelNames.read() && containsTechnicalDetail(text))
        text = localizedFromDefaults(u"The selected local speech engine is not ready."_qs);
    return base + u" ("_qs + text + u')';
}

} // namespace qm
