// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/SegmentPostings.h"

#include "library/internal/Leb128.h"

#include <limits>

namespace qm::library {

void SegmentPostings::add(qint64 document, int titleCount, QByteArrayView counts)
{
    // The keys as steps from the one before: a byte or two each. The three
    // numbers go in with one append: a segment adds millions of postings.
    char head[30];
    int size = 0;
    for (quint64 value : {quint64(document - m_last), quint64(titleCount), quint64(counts.size())}) {
        do {
            const auto low = static_cast<char>(value & 0x7f);
            value >>= 7;
            head[size++] = value ? char(low | 0x80) : low;
        } while (value);
    }
    m_bytes.append(head, size);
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
        if (!readLeb128(bytes, position, step) || !readLeb128(bytes, position, titleCount)
            || !readLeb128(bytes, position, size) || step > most - quint64(document)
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
