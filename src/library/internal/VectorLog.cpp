// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/VectorLog.h"

#include <QBuffer>
#include <QtEndian>

#include <zlib.h>

namespace qm::library {

namespace {

// Far above any record written (a vector of 4096 numbers and a long title):
// a larger length is damage.
constexpr quint32 maximumPayload = 16 * 1024 * 1024;

quint32 checksum(QByteArrayView bytes)
{
    // The inner call, given a null buffer, yields zlib's starting value for the running checksum.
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
    // Both numbers are put in little-endian order before their raw bytes are copied, so the record
    // is the same on any processor.
    const quint32 length = qToLittleEndian(quint32(payload.size()));
    const quint32 sum = qToLittleEndian(checksum(payload));
    record.append(reinterpret_cast<const char*>(&length), 4);
    record.append(reinterpret_cast<const char*>(&sum), 4);
    record.append(payload);
    return record;
}

VectorLog::Scan VectorLog::scan(QIODevice& device, const std::function<bool(const QByteArray& payload)>& replay)
{
    Scan scan;
    const QByteArray start = header();
    // An empty or shorter file fails here too, with `end` left at 0.
    if (device.read(start.size()) != start) {
        scan.damage = "it does not start with the vector file's header";
        return scan;
    }
    qint64 at = start.size();
    for (;;) {
        const QByteArray frame = device.read(8);
        if (frame.isEmpty())
            break;
        if (frame.size() < 8) {
            scan.cutShort = true; // a cut header of the last record
            break;
        }
        const quint32 length = qFromLittleEndian<quint32>(frame.constData());
        const quint32 sum = qFromLittleEndian<quint32>(frame.constData() + 4);
        // Checked before the payload is read, so that a damaged length never asks for more than
        // maximumPayload bytes. Zero is refused because a payload holds at least its kind.
        if (length == 0 || length > maximumPayload) {
            scan.damage = "a record has an impossible length";
            break;
        }
        const QByteArray payload = device.read(length);
        if (payload.size() < qsizetype(length)) {
            scan.cutShort = true; // the last record was cut short
            break;
        }
        // The checksum is compared first, so `replay` is only called with payloads that match
        // theirs.
        if (checksum(payload) != sum || !replay(payload)) {
            scan.damage = "a record does not match its checksum or cannot be read";
            break;
        }
        // Moves on only once `replay` has accepted the record, so `end` excludes a cut or refused
        // one: after the 8-byte header, a 20-byte payload takes it from 8 to 36, and a failure in
        // the next record leaves it there.
        at += 8 + qint64(length);
    }
    scan.end = at;
    return scan;
}

VectorLog::Scan VectorLog::scan(const QByteArray& data, const std::function<bool(const QByteArray& payload)>& replay)
{
    // The buffer serves the bytes as a device, so both overloads follow the same rules and `end`
    // is an offset into `data`.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return scan(buffer, replay);
}

} // namespace qm::library
