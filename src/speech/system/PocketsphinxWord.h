// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One entry of pocketsphinx's segmentation: the dictionary word (fillers such
// as "<sil>" and pronunciation variants such as "and(2)" included) and its
// first and last frame, at 100 frames a second.
struct PocketsphinxWord {
    QString word;
    int startFrame = 0;
    int endFrame = 0;
};

} // namespace qm
