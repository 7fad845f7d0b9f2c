// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegularExpression>
#include <QString>

#include <vector>

namespace qm {

// Requests for any kind of counting (how many times, how many words, count
// the mentions, what is the word count) in English, Russian and Spanish, with
// or without a single term. Each is anchored at the start of the text only, so
// the request may go on after the match. Compiled once, in order.
const std::vector<QRegularExpression>& researchCountIntentPatterns();

// Whether the trimmed text begins as a counting request.
bool isCountingRequest(const QString& text);

} // namespace qm
