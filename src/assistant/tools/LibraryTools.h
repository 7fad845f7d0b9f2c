// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AssistantTool.h"

#include <QString>

#include <map>
#include <stop_token>

namespace qm {

// The tools over what is already in the Library, and the one that starts a
// document translation: items are found by the first characters of their id,
// which `search_library` prints.
namespace LibraryTools {

QString runTranslateDocument(const AssistantToolCall& call, const AssistantToolServices& services,
                             std::stop_token token);
QString runSearchLibrary(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);
QString runReadTranscript(const AssistantToolCall& call, const AssistantToolServices& services,
                          std::stop_token token);
QString runExportTranscript(const AssistantToolCall& call, const AssistantToolServices& services,
                            std::stop_token token);
QString runMeetingBrief(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);

// A subtitle time "HH:MM:SS,mmm" from the milliseconds of `seconds` (computed
// in single precision, rounded to the nearest, halves away from zero); a time that is negative,
// not finite or too large is written as zero.
QString srtTime(float seconds);

// The runs above by tool name.
std::map<QString, AssistantTool::Run> runs();

} // namespace LibraryTools

} // namespace qm
