// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/DubbingTranscriptionSettings.h"

#include "core/settings/SettingsKeys.h"
#include "core/types/TranscriptionEngineKind.h"
#include "platform/UserDefaults.h"

#include <QJsonObject>

#include <optional>

namespace qm {

namespace {

// Puts a dubbing's three transcription settings in place of the user's and later puts the user's
// back. The override reads the settings in force, lets a stored snapshot win over them or else
// writes one, and then writes the dubbing values. The restore does the reverse and drops the
// snapshot, so a snapshot under this one key means that the settings in force may not be the
// user's.
QString snapshotKey()
{
    return QString::fromLatin1(SettingsKeys::dubbingSettingsSnapshot);
}

// A raw value that names no engine kind becomes Whisper's, so both the live setting and a snapshot
// yield a valid engine.
QString knownEngine(const QString& raw)
{
    return transcriptionEngineKindFromRaw(raw) ? raw : rawValue(TranscriptionEngineKind::whisper);
}

// The values of a stored snapshot of strings, read the way the settings
// store restores them.
std::optional<DubbingTranscriptionSettings::Values> storedSnapshot(const UserDefaults& defaults,
                                                                   const DubbingTranscriptionSettings::Values& current)
{
    const std::optional<QJsonObject> snapshot = defaults.dictionary(snapshotKey());
    if (!snapshot)
        return std::nullopt;
    // Starts from the current values, so a field that is missing or not a string keeps the current
    // one.
    DubbingTranscriptionSettings::Values values = current;
    if (snapshot->value(QLatin1String("engine")).isString())
        values.engine = knownEngine(snapshot->value(QLatin1String("engine")).toString());
    if (snapshot->value(QLatin1String("diar")).isString())
        values.diarization = snapshot->value(QLatin1String("diar")).toString() == QLatin1String("1");
    bool ok = false;
    // The count is stored as a string; a missing or unparsable one leaves `ok` false and the
    // current count stands.
    const qint64 count = snapshot->value(QLatin1String("count")).toString().toLongLong(&ok);
    if (ok)
        values.speakerCount = count;
    return values;
}

} // namespace

DubbingTranscriptionSettings::Values DubbingTranscriptionSettings::override(UserDefaults& defaults,
                                                                            qint64 speakerCount)
{
    Values kept{knownEngine(SettingsKeys::transcriptionEngineRaw.read(defaults)),
                SettingsKeys::enableDiarization.read(defaults), SettingsKeys::diarSpeakerCount.read(defaults)};
    if (const std::optional<Values> stored = storedSnapshot(defaults, kept)) {
        kept = *stored;
    } else {
        // Must come before the writes below: once they begin, the user's values exist nowhere else
        // in the defaults.
        defaults.setValue(snapshotKey(), QJsonObject{{QStringLiteral("engine"), kept.engine},
                                                     {QStringLiteral("diar"), kept.diarization ? u"1"_qs : u"0"_qs},
                                                     {QStringLiteral("count"), QString::number(kept.speakerCount)}});
    }
    SettingsKeys::transcriptionEngineRaw.write(defaults, rawValue(TranscriptionEngineKind::whisper));
    SettingsKeys::enableDiarization.write(defaults, true);
    SettingsKeys::diarSpeakerCount.write(defaults, speakerCount);
    return kept;
}

void DubbingTranscriptionSettings::restore(UserDefaults& defaults, const Values& kept)
{
    SettingsKeys::transcriptionEngineRaw.write(defaults, kept.engine);
    SettingsKeys::enableDiarization.write(defaults, kept.diarization);
    SettingsKeys::diarSpeakerCount.write(defaults, kept.speakerCount);
    // Removed last, so a restore cut short still has the snapshot to start again from.
    defaults.remove(snapshotKey());
}

} // namespace qm
