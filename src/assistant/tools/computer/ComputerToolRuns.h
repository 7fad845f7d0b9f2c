// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/AssistantToolCall.h"

#include <QString>

#include <optional>

#include <stop_token>

namespace qm {

class ComputerItemOpener;
struct AssistantToolServices;

// The runs of the file tools. Each reads only the call's arguments, does its
// file work on the calling thread (the agent's worker, never the main
// thread) and returns the result text for the model, or throws
// ComputerToolError, the file layer's error or the document extractor's.
namespace ComputerToolRuns {

// Folder listings and reads stop at these.
inline constexpr int listingLimit = 400;
inline constexpr int defaultReadCharacters = 12000;
inline constexpr int minimumReadCharacters = 500;
inline constexpr int maximumReadCharacters = 60000;
// Plain text is read up to this many bytes for each character of the cap, so
// a huge log is never loaded whole.
inline constexpr int readBytesPerCharacter = 4;

QString runListFolder(const AssistantToolCall& call);
// Documents other than plain text are read through the services' reader.
QString runReadFile(const AssistantToolCall& call, const AssistantToolServices& services, std::stop_token token);
QString runWriteFile(const AssistantToolCall& call);
QString runFillSpreadsheet(const AssistantToolCall& call);
QString runOrganizeFiles(const AssistantToolCall& call);
QString runOpenItem(const AssistantToolCall& call, ComputerItemOpener& opener);

// Where each run acts, as its approval card names it; each run works on
// exactly these paths. A missing argument gives no target.
std::optional<QString> writeFileTarget(const AssistantToolCall& call);
std::optional<QString> filledSpreadsheetTarget(const AssistantToolCall& call);
// The "path" argument's lines, each resolved as the runs resolve them.
std::optional<QString> resolvedPathsTarget(const AssistantToolCall& call);

// The folder a bare file name is written to: the desktop folder's "Quillmarsh".
QString defaultWriteFolder();

} // namespace ComputerToolRuns

} // namespace qm
