// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibrarySearchInput.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <cmath>
#include <random>
#include <vector>

namespace qm::bench {

// `count` transcripts of `words` words drawn from the vocabulary with Zipf
// weights by its order, in sentences of 6 to 22 words, titled "Recording N".
inline std::vector<LibrarySearchInput> makeLibrary(const QStringList& vocabulary, std::mt19937& random, int count,
                                                   int words)
{
    std::vector<double> weights(static_cast<std::size_t>(vocabulary.size()));
    for (std::size_t rank = 0; rank < weights.size(); ++rank)
        weights[rank] = 1.0 / std::pow(static_cast<double>(rank + 1), 1.07);
    std::discrete_distribution<int> zipf(weights.begin(), weights.end());
    std::uniform_int_distribution<int> sentenceLength(6, 22);
    std::vector<LibrarySearchInput> library;
    library.reserve(static_cast<std::size_t>(count));
    for (int item = 0; item < count; ++item) {
        QString text;
        text.reserve(words * 8);
        int untilFullStop = sentenceLength(random);
        for (int word = 0; word < words; ++word) {
            text += vocabulary[zipf(random)];
            if (--untilFullStop == 0) {
                text += QLatin1String(". ");
                untilFullStop = sentenceLength(random);
            } else {
                text += QLatin1Char(' ');
            }
        }
        library.push_back({QUuid::createUuidV5(QUuid(), QString::number(item)), text.trimmed(),
                           QStringLiteral("Recording %1").arg(item), {}});
    }
    return library;
}

} // namespace qm::bench
