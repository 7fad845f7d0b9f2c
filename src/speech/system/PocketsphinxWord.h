// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One entry of pocketsphinx's segmentation: the dictionary word (fillers such
// as "<sil>" and pronunciation variants such as "and(2)" included), its
// first and last frame, at 100 frames a second, and its acoustic score in
// nats, summed over its frames (each frame scored against its best sound unit,
// so never above zero).
struct PocketsphinxWord {
    QString word;
    int startFrame = 0;
    int endFrame = 0;
    double acousticScore = 0;
};

} // namespace qm
