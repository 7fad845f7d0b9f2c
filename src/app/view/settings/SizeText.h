// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace qm {

// Every model size the models pane shows: "%.1f GB" of bytes / 2^30 from one
// GiB up, otherwise "%.0f MB" of bytes / 2^20. The figures always use a
// point; the unit is the interface language's ("ГБ", "МБ" in Russian).
QString sizeText(std::int64_t bytes);

} // namespace qm
