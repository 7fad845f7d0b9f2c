// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"

#include <QString>

namespace qm {

// The short codes the setup's telemetry names roles by: "asr", "llm", "tts".
QString adaptiveRoleCode(AdaptiveModelRole role);

// The codes of `roles` sorted and joined with "+", or "none".
QString adaptiveRoleList(const AdaptiveModelRoles& roles);

} // namespace qm
