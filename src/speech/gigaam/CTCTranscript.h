// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/WordStamp.h"

#include <QString>

#include <vector>

namespace qm {

// The text of one recognition and its words, in order.
struct CTCTranscript {
    QString text;
    std::vector<WordStamp> words;
};

} // namespace qm
