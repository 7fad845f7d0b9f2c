// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

namespace qm::fuzz {

// For parsers that read a path: writes the input to a file in a private
// temporary folder made once per process and returns the file's path. The
// folder is emptied first, so files a parser left beside the input (a copy of
// a damaged file, say) do not change what the next input finds.
QString writeInputFile(const uint8_t* data, size_t size, const QString& name);

} // namespace qm::fuzz
