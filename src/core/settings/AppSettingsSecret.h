// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Private to the settings store's implementation files.
#include "core/settings/AppSettings.h"
#include "core/settings/SettingKey.h"

#include <deque>

namespace qm {

// One keychain-held secret: its item, its published value and the queue of
// keychain operations, which run one at a time so their results land in the
// order they were asked for.
struct AppSettings::Secret {
    struct Operation {
        enum class Kind { Save, Load } kind;
        QString value;
        SaveCompletion done;
    };

    QString account;
    const TextSetting* legacyKey; // where an earlier version kept it in the clear
    const char* logName;          // how the failure log line names the key
    const char* failureText;      // the user message when a save fails
    void (AppSettings::*changed)();
    QString value;
    std::deque<Operation> queue;
    bool busy = false;
};

} // namespace qm
