// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AssistantTool.h"

#include <vector>

namespace qm {

// The assistant's tools for the user's own files and the deep-research
// service, seven in this order: list_folder, read_file, write_file,
// fill_spreadsheet, organize_files, open_item, deep_research. Built once;
// the tool table appends them after all its other tools.
const std::vector<AssistantTool>& computerTools();

} // namespace qm
