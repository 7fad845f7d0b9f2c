// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// Cuts a text into chunks the local voice takes in one pass, each at most
// `limit` user-perceived characters where the text allows it: paragraphs
// first, then sentences, then commas, then words. Never merges paragraphs.
// A limit of zero or less means 300. Always gives at least one chunk ("" for
// an empty text).
QStringList chunkSynthesisText(const QString& text, int limit = 300);

// The sentences of a paragraph, in order, each with its trailing white space;
// a full stop that ends a known abbreviation ("Dr.", "etc.") splits nothing.
QStringList splitSentences(const QString& paragraph);

} // namespace qm
