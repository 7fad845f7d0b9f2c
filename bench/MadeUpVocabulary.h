// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <random>

namespace qm::bench {

// `size` distinct made-up words of one to four syllables, in the order drawn;
// the benchmarks give them Zipf weights by that order.
inline QStringList makeVocabulary(std::mt19937& random, int size)
{
    static const char* syllables[] = {"ka", "lo", "mi", "ser", "tan", "vo", "rel", "du", "pe", "gra",
        "nis", "to", "bar", "fe", "lu", "qua", "den", "ri", "sol", "mor"};
    std::uniform_int_distribution<int> syllableCount(1, 4);
    std::uniform_int_distribution<int> syllable(0, 19);
    QStringList words;
    QSet<QString> seen;
    while (words.size() < size) {
        QString word;
        const int count = syllableCount(random);
        for (int i = 0; i < count; ++i)
            word += QLatin1String(syllables[syllable(random)]);
        if (!seen.contains(word)) {
            seen.insert(word);
            words.append(word);
        }
    }
    return words;
}

} // namespace qm::bench
