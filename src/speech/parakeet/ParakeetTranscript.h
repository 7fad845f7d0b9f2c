// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/WordStamp.h"

#include <QStringList>

#include <vector>

namespace qm {

// What one recognition gave: its words with their times and the mean
// probability of the tokens behind them (0 without tokens).
struct ParakeetTranscript {
    std::vector<WordStamp> words;
    float confidence = 0;

    // The words joined by single spaces.
    QString text() const
    {
        QStringList texts;
        for (const WordStamp& word : words)
            texts.append(word.word);
        return texts.join(u' ');
    }
};

} // namespace qm
