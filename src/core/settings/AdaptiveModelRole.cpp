// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/AdaptiveModelRole.h"

#include "core/settings/SettingsKeys.h"

#include "base/EnumRawValues.h"

#include <array>

namespace qm {

namespace {
// Converts adaptive model roles to and from their stored text, and infers hand-chosen roles from
// old settings keys. Both conversions share this one table, whose texts stand in the enum's
// declaration order.
constexpr std::array<const char*, 3> names{"speechRecognition", "languageModel", "textToSpeech"};
} // namespace

QString rawValue(AdaptiveModelRole role)
{
    return enumRawValue(role, names);
}

std::optional<AdaptiveModelRole> adaptiveModelRoleFromRaw(const QString& raw)
{
    return enumFromRawValue<AdaptiveModelRole>(raw, names);
}

AdaptiveModelRoles manualRolesFromLegacyDefaults(const QStringList& presentKeys)
{
    // Only a key's presence counts, not its value. With "ask.engine" and "llm.builtinModel" both
    // present, the set holds languageModel once.
    const auto present = [&](const auto& key) { return presentKeys.contains(key.name()); };
    AdaptiveModelRoles roles;
    if (present(SettingsKeys::transcriptionEngineRaw) || present(SettingsKeys::whisperModelRaw))
        roles.insert(AdaptiveModelRole::speechRecognition);
    if (present(SettingsKeys::askEngineRaw) || present(SettingsKeys::builtinLLMModelRaw))
        roles.insert(AdaptiveModelRole::languageModel);
    if (present(SettingsKeys::ttsEngineRaw))
        roles.insert(AdaptiveModelRole::textToSpeech);
    return roles;
}

} // namespace qm
