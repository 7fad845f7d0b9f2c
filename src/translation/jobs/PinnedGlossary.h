// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace qm {

namespace TranslationEngine {
class BookContextBox;
}

using GlossaryPairs = std::vector<std::pair<QString, QString>>;

// The user-editable glossary beside a file: its path without the last
// extension, then ".glossary.txt" (book.epub gives book.glossary.txt).
QString glossaryFilePath(const QString& path);

// The "term = rendering" lines of a glossary file in file order; comments
// ("#"), lines without "=" and lines with an empty side are skipped. A
// missing, unreadable or non-UTF-8 file gives none. Never throws.
GlossaryPairs readGlossaryLines(const QString& path);

// The output-side glossary, or the source-side one when the output's gives
// no pair; never both.
GlossaryPairs loadPinnedGlossary(const QString& sourcePath, const QString& outputPath);

// Writes the book context's glossary beside the output. An existing file
// keeps every line the user wrote (comments, order, more terms than the book
// memory holds); only pairs whose term it does not name yet are appended. A
// write failure is logged on the "translate" channel. Never throws.
void writeGlossaryFile(const TranslationEngine::BookContextBox& context, const QString& outputPath);

} // namespace qm
