// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <functional>

namespace qm::library {

// The layout of the library's vector file (LibraryVectors): a header, then
// records of (payload length, CRC-32 of the payload, payload), little-endian.
// A payload starts with its kind.
class VectorLog {
public:
    enum Kind : quint8 { vectorRecord = 1, finishedRecord = 2, forgottenRecord = 3, modelRecord = 4 };

    // What reading a whole file found.
    struct Scan {
        qsizetype end = 0;      // where the last whole record ends
        bool cutShort = false;  // the last record was cut short: what a crash during an append leaves
        const char* damage = nullptr; // why the file cannot be trusted; none when it can
    };

    static QByteArray header();
    // The payload as a record of the file.
    static QByteArray framed(const QByteArray& payload);
    // Hands each record's payload to `replay`, in the file's order; a record
    // whose checksum does not match or that `replay` cannot read is damage.
    static Scan scan(const QByteArray& data, const std::function<bool(const QByteArray& payload)>& replay);
};

} // namespace qm::library
