// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AssistantModelInventory.h"
#include "platform/UserDefaults.h"

#include <QStringList>

namespace qm::test {

// Inventory lines of a healthy speech engine and the system voice.
inline const AssistantModelInventory::RoleLine healthySpeechLine{
    AdaptiveModelRole::speechRecognition, u"Whisper Small · multilingual"_qs, u"loaded in memory"_qs, {}};
inline const AssistantModelInventory::RoleLine systemVoiceLine{AdaptiveModelRole::textToSpeech, u"System voice"_qs,
                                                              u"always available"_qs, {}};

// Removes the settings a test writes when it ends, so the next test in the
// same process starts from the defaults.
class SettingsRestorer {
public:
    explicit SettingsRestorer(QStringList keys) : m_keys(std::move(keys)) {}
    ~SettingsRestorer()
    {
        for (const QString& key : m_keys)
            UserDefaults::standard().remove(key);
    }
    SettingsRestorer(const SettingsRestorer&) = delete;
    SettingsRestorer& operator=(const SettingsRestorer&) = delete;

private:
    QStringList m_keys;
};

} // namespace qm::test
