// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/SetupFailureText.h"

#include "core/Localization.h"

#include <array>

namespace qm {

// Keeps technical detail out of the sentences shown to the user. This test recognises paths,
// links, package names and traces by simple text marks, and the voice note falls back to a fixed
// sentence when it matches.
bool looksLikeInstallerOutput(const QString& text)
{
    // The tokens must stay in lower case, since they are searched for in lower-cased text.
    static const std::array<QLatin1String, 9> tokens{
        QLatin1String(".whl"),  QLatin1String(".tar.gz"),    QLatin1String(".mlmodelc"),
        QLatin1String(".safetensors"), QLatin1String("=="), QLatin1String("://"),
        QLatin1String("traceback"),    QLatin1String("site-packages"), QLatin1String("stderr")};
    const QString lower = text.toLower();
    if (lower.startsWith(u'/') || lower.startsWith(QLatin1String("~/")))
        return true;
    for (const QLatin1String& token : tokens) {
        if (lower.contains(token))
            return true;
    }
    return false;
}

QString voiceFallbackNote(const QString& reason)
{
    // Trimming comes first so that blanks before a path such as "  /tmp/x" cannot hide its leading
    // slash.
    const QString trimmed = reason.trimmed();
    if (!trimmed.isEmpty() && !looksLikeInstallerOutput(trimmed))
        return trimmed;
    return localized(QStringLiteral("the voice could not be set up. Read-aloud uses the system voice; you can add "
                                    "the voice later in Models & Quality."));
}

} // namespace qm
