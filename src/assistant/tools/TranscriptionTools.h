// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AssistantTool.h"

#include <QString>

#include <map>
#include <stop_token>

namespace qm {

// The tools that turn media into Library transcripts: one file, a folder or
// list of files, one link, a whole channel as a background batch, and the
// channel subscriptions.
namespace TranscriptionTools {

QString runTranscribeFile(const AssistantToolCall& call, const AssistantToolServices& services,
                          std::stop_token token);
QString runTranscribeFiles(const AssistantToolCall& call, const AssistantToolServices& services,
                           std::stop_token token);
QString runTranscribeURL(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);
QString runBatchChannel(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);
QString runSubscribeChannel(const AssistantToolCall& call, const AssistantToolServices& services,
                            std::stop_token token);

// The runs above by tool name.
std::map<QString, AssistantTool::Run> runs();

} // namespace TranscriptionTools

} // namespace qm
