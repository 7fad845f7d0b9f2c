// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file (which users and other tools edit) as the settings store
// starts over it: its values loaded, the migrations of values earlier versions
// stored run over them, then every setting and every value derived from the
// settings read once.

#include "FuzzInputFile.h"
#include "core/settings/AppSettings.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaultsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("settings.json"));
    qm::InMemoryUserDefaults defaults(qm::UserDefaultsFile::open(path).values);
    qm::InMemoryKeychain keychain;
    const qm::AppSettings settings(defaults, keychain);
#define QM_READ_SETTING(Type, name, setter) settings.name();
    QM_SETTINGS_NAMES(QM_READ_SETTING, QM_READ_SETTING)
#undef QM_READ_SETTING
    settings.supertonicVoiceID();
    settings.voiceTriggerWords();
    settings.qwenVoiceName();
    return 0;
}
