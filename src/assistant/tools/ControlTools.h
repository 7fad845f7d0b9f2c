// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AssistantTool.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <stop_token>

namespace qm {

// The tools that control and report on the rest of the application: the
// microphone recording, video downloads, what runs and stopping it, the
// hotkeys, the settings window and the web search.
namespace ControlTools {

QString runRecordControl(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);
QString runDownloadVideo(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);
QString runJobStatus(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);
QString runCancelJob(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);
QString runHotkeysStatus(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);
QString runOpenSettings(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);
QString runWebSearch(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);

// One text per entry of the dictation translate letters: the letter, " → "
// and the language code, in the map's order.
QStringList translateMapEntries(const QMap<QString, QString>& map);

// The runs above by tool name.
std::map<QString, AssistantTool::Run> runs();

} // namespace ControlTools

} // namespace qm
