// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AssistantTool.h"

#include <QString>

#include <map>
#include <stop_token>

namespace qm {

// The tools over the live audio features: reading aloud, Listen Mode and the
// floating live captions.
namespace SpeechTools {

QString runReadAloud(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);
QString runListenControl(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);
QString runLiveCaptionsControl(const AssistantToolCall& call, const AssistantToolServices& services,
                               std::stop_token token);

// The runs above by tool name.
std::map<QString, AssistantTool::Run> runs();

} // namespace SpeechTools

} // namespace qm
