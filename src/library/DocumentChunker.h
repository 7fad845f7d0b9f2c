// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LocatedChunk.h"
#include "library/RegexMetadataMatch.h"
#include "library/TimeMetadata.h"

#include <QRegularExpression>
#include <QString>

#include <optional>
#include <vector>

namespace qm {

// Cuts texts into overlapping passages of bounded length that remember their
// UTF-16 range, their page ("[Page N]" markers) and their time span (subtitle
// cue lines, else "[mm:ss]" stamps). Lengths are counted in user-perceived
// characters. Pure functions; nothing here fails.
namespace chunking {

// Windows of `maximumCharacters` (at least 240) overlapping by at most
// `overlap`, capped at a third of the window. A window ends early at a page
// marker (the next starts there, without overlap), otherwise at the last blank
// line, sentence end or whitespace in its last 40 %.
std::vector<LocatedChunk> locatedChunks(const QString& text, qsizetype maximumCharacters, qsizetype overlap);

// Every match of `pattern` (compiled case-insensitively, Unicode classes) in
// text order; a pattern that does not compile has no matches.
std::vector<RegexMetadataMatch> regexMatches(const QString& pattern, const QString& text);
// The same for a compiled expression.
std::vector<RegexMetadataMatch> regexMatches(const QRegularExpression& expression, const QString& text);

// The cue-line markers when the text has any, else the bracketed stamps.
std::vector<TimeMetadata> timeMetadata(const QString& text);

// "mm:ss[.fff]" or "h:mm:ss[.fff]" ("," counts as "."), in seconds.
std::optional<double> parseTimestamp(const QString& text);

} // namespace chunking
} // namespace qm
