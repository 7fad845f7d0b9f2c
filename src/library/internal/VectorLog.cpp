// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/VectorLog.h"

#include <QtEndian>

#include <zlib.h>

namespace qm::library {

namespace {

// Far above any record written (a vector of 4096 numbers and a long title):
// a larger length is damage.
constexpr quint32 maximumPayload = 16 * 1024 * 1024;

quint32 checksum(QByteArrayView bytes)
{
    return quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

} // namespace

QByteArray VectorLog::header()
{
    return QByteArrayLiteral("QMLVEC1\n");
}

QByteArray VectorLog::framed(const QByteArray& payload)
{
    QByteArray record;
    record.reserve(payload.size() + 8);
    const quint32 length = qToLittleEndian(quint32(payload.size()));
    const quint32 sum = qToLittleEndian(checksum(payload));
    record.append(reinterpret_cast<const char*>(&length), 4);
    record.append(reinterpret_cast<const char*>(&sum), 4);
    record.append(payload);
    return record;
}

VectorLog::Scan VectorLog::scan(const QByteArray& data, const std::function<bool(const QByteArray& payload)>& replay)
{
    Scan scan;
    const QByteArray start = header();
    if (!data.startsWith(start)) {
        scan.damage = "it does not start with the vector file's header";
        return scan;
    }
    qsizetype at = start.size();
    while (at < data.size()) {
        if (data.size() - at < 8) {
            scan.cutShort = true; // a cut header of the last record
            break;
        }
        const quint32 length = qFromLittleEndian<quint32>(data.constData() + at);
        const quint32 sum = qFromLittleEndian<quint32>(data.constData() + at + 4);
        if (length == 0 || length > maximumPayload) {
            scan.damage = "a record has an impossible length";
            return scan;
        }
        if (qsizetype(length) > data.size() - at - 8) {
            scan.cutShort = true; // the last record was cut short
            break;
        }
        const QByteArrayView payload(data.constData() + at + 8, length);
        if (checksum(payload) != sum || !replay(payload.toByteArray())) {
            scan.damage = "a record does not match its checksum or cannot be read";
            return scan;
        }
        at += 8 + qsizetype(length);
    }
    scan.end = at;
    return scan;
}

} // namespace qm::library
