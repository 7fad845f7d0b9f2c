// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullAskBarControl.h"
#include "core/roles/NullLanguageModelControl.h"
#include "core/roles/NullMediaKeyControl.h"
#include "core/roles/NullVoiceControl.h"

#include <QtGlobal>

#include <memory>
#include <optional>

namespace qm {

// What the settings store calls in higher subsystems. The store sits below
// them, so the application hands these over at start-up (before the shared
// store is first used, through `AppSettings::setSharedRoles`); until a
// subsystem is part of the build its null object stands in.
struct AppSettingsRoles {
    std::shared_ptr<AskBarControl> askBar = std::make_shared<NullAskBarControl>();
    std::shared_ptr<MediaKeyControl> mediaKeys = std::make_shared<NullMediaKeyControl>();
    std::shared_ptr<LanguageModelControl> languageModel = std::make_shared<NullLanguageModelControl>();
    std::shared_ptr<VoiceControl> voice = std::make_shared<NullVoiceControl>();
    // This machine's physical memory in bytes, when a test sets it; the
    // system's own figure otherwise.
    std::optional<quint64> physicalMemoryBytes;
};

} // namespace qm
