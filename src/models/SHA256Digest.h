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

} // namespace qm
