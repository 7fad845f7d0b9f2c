// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// A finished SHA-256 digest and its one written form.
struct SHA256Digest {
    // The digest as 64 lower-case hexadecimal characters, two per byte in byte
    // order, most significant nibble first.
    static QString hexString(const QByteArray& digest);
    // The SHA-256 of `data`.
    static QByteArray of(const QByteArray& data);
};

// The SHA-256 of a text's UTF-8 bytes as 64 lower-case hexadecimal digits: the
// digest of a research source's text and of its chunk identifiers.
QString sha256Hex(const QString& text);

} // namespace qm
