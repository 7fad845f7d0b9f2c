// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm::DocumentExtractor {

// The plain text of a rich-text document: groups, paragraph and line ends,
// tabs, hexadecimal characters in the document's (or the font's) code page,
// Unicode characters with their fallback skipped, and the destinations that
// hold no body text (font and colour tables, styles, pictures, metadata,
// field instructions) left out. `name` names the file in errors: `corrupt` for
// bytes that are no RTF, `tooLarge` past the nesting and length limits.
QString rtfToText(const QByteArray& rtf, const QString& name);

} // namespace qm::DocumentExtractor
