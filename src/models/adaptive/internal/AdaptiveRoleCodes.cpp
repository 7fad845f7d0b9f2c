// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/internal/AdaptiveRoleCodes.h"

#include <QStringList>

namespace qm {

// Maps model roles to short codes; the list form calls the single form for each role and builds
// one string from the results.
QString adaptiveRoleCode(AdaptiveModelRole role)
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition:
        return QStringLiteral("asr");
    case AdaptiveModelRole::languageModel:
        return QStringLiteral("llm");
    case AdaptiveModelRole::textToSpeech:
        return QStringLiteral("tts");
    }
    return {};
}

QString adaptiveRoleList(const AdaptiveModelRoles& roles)
{
    QStringList codes;
    for (AdaptiveModelRole role : roles)
        codes.append(adaptiveRoleCode(role));
    // Without the sort, the same roles in another order would give another string; speech
    // recognition with text to speech reads "asr+tts" either way.
    codes.sort();
    return codes.isEmpty() ? QStringLiteral("none") : codes.join(u'+');
}

} // namespace qm
