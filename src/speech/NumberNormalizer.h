// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace qm {

// Rewrites numbers said in words as digits, and amounts of percent and money
// as symbols, in English and Russian dictated text. Stateless apart from its
// word tables, which are built once and only read, so it may be called from
// any thread. Never fails.
class NumberNormalizer {
public:
    NumberNormalizer() = delete;

    // The English word pass, then the Russian word pass, then the unit pass.
    static QString normalize(const QString& text);

    static QString replaceEnglishNumberWords(const QString& text);
    static QString replaceRussianNumberWords(const QString& text);
    static QString rewriteUnits(const QString& text);

    // The value of a run of lower-case words, or none when the run names no
    // number, is a lone "one", holds a word outside the tables, or does not
    // fit in 64 bits.
    static std::optional<std::int64_t> englishValue(const QStringList& words);
    static std::optional<std::int64_t> russianValue(const QStringList& words);
};

} // namespace qm
