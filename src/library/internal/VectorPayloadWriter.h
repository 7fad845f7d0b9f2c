// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace qm::library {

// Writes one payload of the library's vector file (VectorLog): its kind,
// then numbers, ids, byte strings and vectors, little-endian, as
// VectorPayloadReader reads them back.
class VectorPayloadWriter {
public:
    explicit VectorPayloadWriter(quint8 kind) { m_bytes.append(char(kind)); }
    VectorPayloadWriter& number(quint32 value)
    {
        const quint32 le = qToLittleEndian(value);
        m_bytes.append(reinterpret_cast<const char*>(&le), sizeof le);
        return *this;
    }
    VectorPayloadWriter& uuid(const QUuid& id)
    {
        m_bytes.append(id.toRfc4122());
        return *this;
    }
    VectorPayloadWriter& bytes(const QByteArray& value)
    {
        number(quint32(value.size()));
        m_bytes.append(value);
        return *this;
    }
    VectorPayloadWriter& text(const QString& value) { return bytes(value.toUtf8()); }
    VectorPayloadWriter& floats(const std::vector<float>& values)
    {
        number(quint32(values.size()));
        for (const float value : values) {
            quint32 bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            number(bits);
        }
        return *this;
    }
    QByteArray take() { return std::move(m_bytes); }

private:
    QByteArray m_bytes;
};

} // namespace qm::library
