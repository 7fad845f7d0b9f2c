// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace qm::library {

// Reads the plain forms of a JSON document straight from its UTF-8 bytes, one
// token after another, for a reader that knows the document's shape. Every
// read takes only what Qt's parser reads to the very same value and answers
// none (or false) for anything else: an escape other than the usual ones,
// invalid UTF-8, a control character in a string, a number that is negative
// zero or beyond a double's range, a key that is not plain ASCII. The caller
// then reads the whole document with Qt's parser, which also words any
// failure. White space before each token is skipped.
class JsonByteCursor {
public:
    explicit JsonByteCursor(QByteArrayView bytes);

    // Takes `token` (a structural character) if it is next.
    bool take(char token);
    // Whether nothing but white space is left.
    bool atEnd();
    // Takes a null if it is next.
    bool takeNull();
    // An object member's key and the colon after it: a string of printable
    // ASCII without escapes, as its bytes.
    std::optional<QByteArrayView> key();
    std::optional<QString> string();
    std::optional<double> number();
    // The bytes of the object that is next, from its brace to the matching
    // one, without checking what lies between; none beyond a few levels of
    // nesting.
    std::optional<QByteArrayView> objectBytes();

private:
    void skipSpace();
    std::optional<QString> escapedString(const char* start);

    const char* m_at;
    const char* const m_end;
};

} // namespace qm::library
