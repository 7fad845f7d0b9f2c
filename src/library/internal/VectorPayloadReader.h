// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUuid>

#include <vector>

namespace qm::library {

// Reads one payload of the library's vector file (VectorLog), as
// VectorPayloadWriter wrote it; any read past its end, and a vector of no
// or too many numbers or one that is not finite, fails the whole payload.
class VectorPayloadReader {
public:
    // Far above any model's: a longer vector is damage.
    static constexpr int maximumDimensions = 4096;

    explicit VectorPayloadReader(QByteArrayView bytes) : m_bytes(bytes) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_at == m_bytes.size(); }
    quint8 kind() { return has(1) ? quint8(m_bytes[m_at++]) : 0; }
    quint32 number();
    QUuid uuid();
    QByteArray bytes();
    QString text() { return QString::fromUtf8(bytes()); }
    std::vector<float> floats();

private:
    bool has(qsizetype size);

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

} // namespace qm::library
