// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

namespace qm::library {

// Whether `haystack` holds `needle` as bytes (an empty needle is everywhere).
// The literal matching compares thousands of folded texts of some 18 KiB for
// each query: sixteen places are looked at a time for the needle's first two
// bytes and its last, and only where they fit is the rest compared: about
// twice as fast as memmem on text.
bool holdsBytes(QByteArrayView haystack, QByteArrayView needle);

// The same for the haystack with the capitals A to Z read as small letters
// (every other byte as it is), without making that copy of it: the folded
// bytes of English text are its own but for those capitals, and lowering
// each text before comparing it cost as much as the comparison.
bool holdsBytesInSmallLetters(QByteArrayView haystack, QByteArrayView needle);

} // namespace qm::library
