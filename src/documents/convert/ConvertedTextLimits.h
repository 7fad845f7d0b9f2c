// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace qm::DocumentExtractor {

// Bounds of the in-process readers of converted formats, so that a hostile
// file can neither recurse without end nor grow text without end.
inline constexpr int maximumMarkupNesting = 1000;
inline constexpr qsizetype maximumConvertedTextLength = 67'108'864; // UTF-16 units, 128 MiB

} // namespace qm::DocumentExtractor
