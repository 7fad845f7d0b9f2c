// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/SegmentPostings.h"

#include <limits>

namespace qm::library {
namespace {

// Unsigned LEB128, as the index's other numbers.
void appendNumber(QByteArray& bytes, quint64 value)
{
    do {
        const auto low = static_cast<char>(value & 0x7f);
        value >>= 7;
        bytes.append(value ? char(low | 0x80) : low);
    } while (value);
}

bool readNumber(QByteArrayView bytes, qsizetype& position, quint64& value)
{
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (position >= bytes.size())
            return false;
        const auto byte = static_cast<unsigned char>(bytes[position++]);
        value |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

} // namespace

void SegmentPostings::add(qint64 document, int titleCount, QByteArrayView counts)
{
    // The keys as steps from the one before: a byte or two each.
    appendNumber(m_bytes, quint64(document - m_last));
    appendNumber(m_bytes, quint64(titleCount));
    appendNumber(m_bytes, quint64(counts.size()));
    m_bytes.append(counts);
    m_last = document;
}

bool SegmentPostings::read(QByteArrayView bytes, const std::function<bool(const Posting&)>& take)
{
    qsizetype position = 0;
    qint64 document = 0;
    constexpr auto most = quint64(std::numeric_limits<qint64>::max());
    while (position < bytes.size()) {
        quint64 step = 0;
        quint64 titleCount = 0;
        quint64 size = 0;
        if (!readNumber(bytes, position, step) || !readNumber(bytes, position, titleCount)
            || !readNumber(bytes, position, size) || step > most - quint64(document)
            || titleCount > quint64(std::numeric_limits<int>::max()) || size > quint64(bytes.size() - position))
            return false;
        // Keys start at 1 and ascend: a step of 0 is not of this form.
        if (step == 0)
            return false;
        document += qint64(step);
        const Posting posting{document, int(titleCount), bytes.sliced(position, qsizetype(size))};
        position += qsizetype(size);
        if (!take(posting))
            return true;
    }
    return true;
}

} // namespace qm::library
