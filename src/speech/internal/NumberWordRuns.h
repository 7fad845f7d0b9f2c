// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace qm {

// How a word takes part in a run of number words.
enum class NumberWordKind {
    none,  // not a number word
    unit,  // zero to nineteen
    tens,  // twenty to ninety
    other, // hundreds and scales
};

// One language's word pass: how text is cut into tokens, which words are
// number words, whether "and" may join two of them, and what a run is worth.
struct NumberWordPass {
    QRegularExpression tokens;
    NumberWordKind (*kind)(const QString& lowerWord);
    bool allowsAnd;
    std::optional<std::int64_t> (*value)(const QStringList& lowerWords);
};

// Replaces every run of number words by the digits of its value, keeping a
// run without a value and every other token exactly as written. A run ends
// where a word cannot continue the number it has begun: a unit after a unit
// ("two three" is two numbers, not five), or tens after a unit or tens.
QString rewriteNumberWordRuns(const QString& text, const NumberWordPass& pass);

} // namespace qm
