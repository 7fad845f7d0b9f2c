#include "core/settings/AdaptiveModelRole.h"

#include "core/settings/SettingsKeys.h"

#include <array>

namespace qm {

namespace {
constexpr std::array<const char*, 3> raws{"speechRecognition", "languageModel", "textToSpeech"};
} // namespace

QString rawValue(AdaptiveModelRole role)
{
    return QString::fromLatin1(raws[static_cast<std::size_t>(role)]);
}

std::optional<AdaptiveModelRole> adaptiveModelRoleFromRaw(const QString& raw)
{
    for (std::size_t i = 0; i < raws.size(); ++i) {
        if (raw == QLatin1String(raws[i]))
            return static_cast<AdaptiveModelRole>(i);
    }
    return std::nullopt;
}

AdaptiveModelRoles manualRolesFromLegacyDefaults(const QStringList& presentKeys)
{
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
