// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// A text folded for keyword matching: decomposed, every combining mark dropped
// (so "dénied" and "DENIED" both become "denied"), then case folded without
// any locale's rules. The failure classifiers search plain substrings of it.
QString foldedForMatching(const QString& text);

} // namespace qm
