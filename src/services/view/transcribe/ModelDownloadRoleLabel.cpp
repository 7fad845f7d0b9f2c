// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/ModelDownloadRoleLabel.h"

#include "core/Localization.h"

#include <initializer_list>

namespace qm {

namespace {

// Names the job a model download serves by searching its identifier for known fragments. The
// identifier is lowercased first, so fragments must be written in lower case. The groups are tried
// in order and the first match decides; an identifier that matches none is shown by its display
// name.
bool containsAny(const QString& text, std::initializer_list<const char*> parts)
{
    for (const char* part : parts) {
        if (text.contains(QLatin1String(part)))
            return true;
    }
    return false;
}

} // namespace

QString modelDownloadRoleLabel(const QString& id, const QString& displayName)
{
    const QString lower = id.toLower();
    if (containsAny(lower, {"voice", "tts", "supertonic"}))
        return localizedFromDefaults(QStringLiteral("Offline voice"));
    // "mlx" counts only as the whole identifier: "mlx-whisper" passes this test by and becomes
    // speech recognition further down.
    if (lower == QLatin1String("mlx") || containsAny(lower, {"llm", "qwen38", "language"}))
        return localizedFromDefaults(QStringLiteral("Local AI"));
    if (containsAny(lower, {"diar", "speaker"}))
        return localizedFromDefaults(QStringLiteral("Speaker detection"));
    if (containsAny(lower, {"whisper", "giga", "asr", "parakeet", "nemotron", "speech"}))
        return localizedFromDefaults(QStringLiteral("Speech recognition"));
    return displayName;
}

} // namespace qm
