// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/VectorPayloadReader.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace qm::library {

// Decodes a payload front to back, with m_at marking the next unread byte. Each read asks has for
// its bytes first; one failure clears m_ok for good, and later reads return zero or empty values,
// so a caller can read several fields and check ok once.
quint32 VectorPayloadReader::number()
{
    if (!has(4))
        return 0;
    const quint32 value = qFromLittleEndian<quint32>(m_bytes.data() + m_at);
    m_at += 4;
    return value;
}

QUuid VectorPayloadReader::uuid()
{
    if (!has(16))
        return {};
    const QUuid id = QUuid::fromRfc4122(m_bytes.sliced(m_at, 16));
    m_at += 16;
    return id;
}

QByteArray VectorPayloadReader::bytes()
{
    const quint32 size = number();
    if (!has(size))
        return {};
    QByteArray value = m_bytes.sliced(m_at, size).toByteArray();
    m_at += size;
    return value;
}

std::vector<float> VectorPayloadReader::floats()
{
    const quint32 count = number();
    // The count is bounded before it is multiplied or sizes the vector. Zero needs its own test,
    // since has(0) would pass.
    if (count == 0 || count > quint32(maximumDimensions) || !has(qsizetype(count) * 4)) {
        m_ok = false;
        return {};
    }
    std::vector<float> values(count);
    for (float& value : values) {
        const quint32 bits = number();
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value))
            m_ok = false;
    }
    return values;
}

bool VectorPayloadReader::has(qsizetype size)
{
    // Compares with what remains, as adding `size` to m_at could overflow.
    if (m_ok && size >= 0 && size <= m_bytes.size() - m_at)
        return true;
    m_ok = false;
    return false;
}

} // namespace qm::library
