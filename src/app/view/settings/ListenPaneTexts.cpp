// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListenPaneTexts.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"

namespace qm {

namespace {

// Turns states, counts and engine identifiers into the lines a settings pane shows, mostly by
// looking up an English key in the interface language. Nothing is kept between calls, so a caller
// has to ask again when an input or the language changes. Most functions take a flag that chooses
// between wording with technical detail and plain wording. An empty string means there is nothing
// to show.
QString withReason(const QString& key, const QString& reason)
{
    // Only the key is looked up; the reason is appended exactly as it was passed in, so it has to
    // be readable already.
    return localized(key) + QStringLiteral(" · ") + reason;
}

} // namespace

QString ListenPaneTexts::speechStatusText(const MLXAudioServerStatus& status, bool detail, bool runtimeVerified)
{
    using Case = MLXAudioServerStatus::Case;
    // Without a default label the compiler can warn when a new case has no text here.
    switch (status.statusCase()) {
    case Case::ready: return localized(QStringLiteral("Installed and loaded"));
    case Case::disabled: return localized(QStringLiteral("Speech pack is off"));
    // The status's own text reaches the user only with `detail`; the plain wording drops it.
    case Case::packUnavailable:
        return detail ? withReason(QStringLiteral("Model not downloaded — press Download"), status.text())
                      : localized(QStringLiteral("Speech component not downloaded — press Download"));
    case Case::modelNotLoaded:
        // The expected model, never the ones the server has loaded.
        return detail ? withReason(QStringLiteral("Model not loaded — press Download"), status.text())
                      : localized(QStringLiteral("Speech component not loaded — press Download"));
    // The flag tells a server that is installed but silent from one that was never installed. With
    // `runtimeVerified` false and `detail` false the line is "The local voice engine is not
    // installed yet".
    case Case::unreachable: {
        const QString key = runtimeVerified ? QStringLiteral("Speech pack is not ready")
                                            : QStringLiteral("The local voice engine is not installed yet");
        return detail ? withReason(key, status.text()) : localized(key);
    }
    case Case::invalidEndpoint:
        return detail ? withReason(QStringLiteral("Server address is not allowed — use a local address"), status.text())
                      : localized(QStringLiteral("The speech engine needs attention. Press “Check pack status”."));
    }
    // Reached only by a value outside the listed cases.
    return {};
}

QString ListenPaneTexts::sourceStatusWord(SourcesControl::SourceRow::Status status,
                                          const std::optional<QString>& lastError)
{
    using Status = SourcesControl::SourceRow::Status;
    switch (status) {
    case Status::pending: return localized(QStringLiteral("queued"));
    case Status::fetching: return localized(QStringLiteral("downloading…"));
    case Status::transcribing: return localized(QStringLiteral("transcribing…"));
    case Status::ready: return localized(QStringLiteral("ready"));
    // Only a missing error falls back to the word "failed"; an error that is present but empty is
    // shown as empty text.
    case Status::failed: return lastError ? *lastError : localized(QStringLiteral("failed"));
    }
    return {};
}

QString ListenPaneTexts::transcriptCount(qsizetype characters)
{
    // Zero means there is no transcript to measure, so the whole piece disappears, dot included.
    if (characters <= 0)
        return {};
    // The count is passed twice: as a number for the lookup and as digits for the placeholder. In
    // English, 1200 gives "· 1200 chars", without a thousands separator.
    return QStringLiteral("· ") + formatPlaceholders(localizedCount(QStringLiteral("%d chars"), characters),
                                                      {QString::number(characters)});
}

QString ListenPaneTexts::actionLogLine(const QList<AssistantToolsControl::ActionRecord>& recent, bool showModelNames)
{
    // This has to come before `last()`, which must not be called on an empty list.
    if (recent.isEmpty())
        return {};
    using Outcome = AssistantToolsControl::ActionRecord::Outcome;
    const qsizetype count = recent.size();
    // The end of the list counts as the latest action, so the caller must pass the records oldest
    // first.
    const AssistantToolsControl::ActionRecord& last = recent.last();
    const QString number = QString::number(count);
    if (showModelNames) {
        // These outcome words are not looked up and stay English inside the translated sentence.
        // Whatever is neither ok nor failed reads as "denied".
        const QString outcome = last.outcome == Outcome::ok       ? QStringLiteral("ok")
                                : last.outcome == Outcome::failed ? QStringLiteral("failed")
                                                                  : QStringLiteral("denied");
        return formatPlaceholders(localizedCount(QStringLiteral("%d actions in the log · last: %@ (%@)"), count),
                                  {number, last.tool, outcome});
    }
    // Each outcome has a whole sentence as its key, so a translation can word it freely. Three
    // records with a failed last one give "3 assistant actions · latest needs attention"; the
    // tool's name is left out.
    const QString key = last.outcome == Outcome::ok       ? QStringLiteral("%d assistant actions · latest completed")
                        : last.outcome == Outcome::failed ? QStringLiteral("%d assistant actions · latest needs attention")
                                                          : QStringLiteral("%d assistant actions · latest was not approved");
    return formatPlaceholders(localizedCount(key, count), {number});
}

QString ListenPaneTexts::voiceEngineSubtitle(const QString& engine, bool showModelNames)
{
    // The identifiers must match exactly, including case. Any other value, the empty string
    // included, ends at the system voice below.
    if (engine == QLatin1String("qwen3tts"))
        return localized(showModelNames ? QStringLiteral("Qwen3-TTS (Beta speech pack) — chosen in Settings → Models & Quality → Voice.")
                                        : QStringLiteral("Studio voice — chosen in Settings → Models & Quality → Voice."));
    if (engine == QLatin1String("supertonic"))
        return localized(showModelNames ? QStringLiteral("Supertonic 3 neural voice — chosen in Settings → Models & Quality → Voice.")
                                        : QStringLiteral("Instant neural voice — chosen in Settings → Models & Quality → Voice."));
    return localized(QStringLiteral("System voice — chosen in Settings → Models & Quality → Voice."));
}

QString ListenPaneTexts::localVoiceStatusText(SupertonicState state, const CausedFailure& failure, bool showModelNames)
{
    switch (state) {
    // The local voice publishes no file counts here, so none are shown.
    case SupertonicState::downloading: return localized(QStringLiteral("Downloading neural voice…"));
    // The failure is read for this state alone; in the other states the argument is ignored.
    case SupertonicState::error:
        return userFacingErrorMessage(failure, localized(QStringLiteral("Voice error — using the system voice instead.")),
                                      showModelNames);
    case SupertonicState::idle: return localized(QStringLiteral("Not loaded yet — press Test to download and preview."));
    case SupertonicState::loading: return localized(QStringLiteral("Loading model…"));
    case SupertonicState::ready: return localized(QStringLiteral("Ready — voice is loaded and offline."));
    case SupertonicState::speaking: return localized(QStringLiteral("Speaking…"));
    }
    return {};
}

QString ListenPaneTexts::voiceSampleText(const QString& sampleLanguage, bool showModelNames)
{
    // The Spanish and Russian samples are spoken as written, whatever the
    // interface language.
    if (sampleLanguage == QLatin1String("es"))
        return showModelNames ? QStringLiteral("¡Hola! Esta es una muestra de la voz neuronal Supertonic.")
                              : QStringLiteral("¡Hola! Esta es una muestra de la voz neuronal local instantánea.");
    if (sampleLanguage == QLatin1String("ru"))
        return showModelNames ? QStringLiteral("Привет! Это пример нейронного голоса Supertonic.")
                              : QStringLiteral("Привет! Это пример мгновенного локального нейроголоса.");
    // Every other code lands here and is spoken in the interface language. The comparisons are
    // exact, so "es-MX" also gets this sentence and not the Spanish one.
    return localized(showModelNames ? QStringLiteral("Hi! This is a sample of the Supertonic neural voice.")
                                    : QStringLiteral("Hi! This is a sample of the instant offline neural voice."));
}

QStringList ListenPaneTexts::tips(bool assistantEnabled, bool showModelNames, const QString& askChord)
{
    // The order of insertion is the order shown: four tips with the assistant on, three with it
    // off.
    QStringList tips{
        localized(QStringLiteral("Listen Mode captures system audio (browser, video player, calls) — what you hear, Quillmarsh hears.")),
        localized(QStringLiteral("Audio is processed locally. Transcript context stays on this computer unless you explicitly approve a network AI action or web search.")),
    };
    // The chord is filled in after the lookup, so translations carry only the placeholder and a
    // changed shortcut needs no new key.
    if (assistantEnabled)
        tips.append(formatPlaceholders(
            localized(QStringLiteral("Press %@ anywhere — even mid-video — and ask any question about what's playing.")),
            {askChord}));
    tips.append(localized(showModelNames
                              ? QStringLiteral("Read aloud uses the system voice by default. Enable the Supertonic neural voice in Settings → Models & Quality → Voice.")
                              : QStringLiteral("Read aloud uses the system voice by default. Enable an offline neural voice in Settings → Models & Quality → Voice.")));
    return tips;
}

} // namespace qm
