// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Whether a file opens as a GGUF file whose counts its length can hold, read
// before llama.cpp sees it: the magic, a version llama.cpp reads (2 or 3),
// and tensor and metadata counts no larger than the file could list.
class GgufFileShape {
public:
    static bool isGguf(const QString& path);
};

} // namespace qm
