// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm::DocumentExtractor {

// The encodings a text file may be read as, in the order they are tried.
enum class TextEncoding { utf16, utf8, windows1251, latin1 };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::utf8;
};

// The largest text file read whole (also the cap of a single XML file): a
// larger one is refused with `tooLarge` rather than filling memory.
inline constexpr qint64 maximumTextFileBytes = 134'217'728;

// Decodes the bytes of a text file: UTF-16 when they carry its byte-order mark
// or their pattern cannot be anything else, then UTF-8, then Windows-1251 when
// the result looks Cyrillic, then ISO Latin 1. Never fails; logs nothing.
DecodedText decodeText(const QByteArray& bytes);

// Reads and decodes a whole text file, logging on the "translate" channel when
// it fell back to a single-byte code page. Throws `readFailed` (the file name)
// when the file cannot be read, `tooLarge` past maximumTextFileBytes.
QString readTextFile(const QString& path);

// At least 21 letters among the first 4,000 scalars, more than 30 % of them in
// the Cyrillic block.
bool looksLikeCyrillic(const QString& text);

// A CSV or TSV table as one line of tab-separated cells per row that holds a
// value. `fileName` names the file in the errors: `corrupt` for a quoted field
// left open, `noReadableText` for a table without a value.
QString parseDelimitedText(const QString& text, QChar separator, const QString& fileName);

// readTextFile, then parseDelimitedText.
QString readDelimitedText(const QString& path, QChar separator);

} // namespace qm::DocumentExtractor
