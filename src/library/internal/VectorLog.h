// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <functional>

class QIODevice;

namespace qm::library {

// The layout of the library's vector file (LibraryVectors): a header, then
// records of (payload length, CRC-32 of the payload, payload), little-endian.
// A payload starts with its kind.
class VectorLog {
public:
    enum Kind : quint8 { vectorRecord = 1, finishedRecord = 2, forgottenRecord = 3, modelRecord = 4 };

    // What reading a whole file found.
    struct Scan {
        qint64 end = 0;         // where the last whole record handed over ends
        bool cutShort = false;  // the last record was cut short: what a crash during an append leaves
        // Why the file cannot be trusted from `end` on; none when it can. The
        // records before were handed over.
        const char* damage = nullptr;
    };

    static QByteArray header();
    // The payload as a record of the file.
    static QByteArray framed(const QByteArray& payload);
    // Hands each record's payload to `replay`, in the file's order, until
    // the end or the first damage: a record whose length is impossible,
    // whose checksum does not match or that `replay` cannot read. The device
    // is read a record at a time, so what it holds is never all in memory.
    static Scan scan(QIODevice& device, const std::function<bool(const QByteArray& payload)>& replay);
    static Scan scan(const QByteArray& data, const std::function<bool(const QByteArray& payload)>& replay);
};

} // namespace qm::library
