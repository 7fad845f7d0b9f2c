// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/SegmentPostings.h"

#include "library/internal/Leb128.h"

#include <limits>

namespace qm::library {

void SegmentPostings::add(qint64 document, int titleCount, QByteArrayView counts)
{
    // The keys as steps from the one before: a byte or two each. Then the
    // counts' size above a bit that tells whether the title's count follows:
    // most titles hold none of a document's tokens. The numbers go in with
    // one append: a segment adds millions of postings.
    char head[30];
    const bool titled = titleCount != 0;
    char* end = putLeb128(head, quint64(document - m_last));
    end = putLeb128(end, quint64(counts.size()) << 1 | quint64(titled));
    if (titled)
        end = putLeb128(end, quint64(titleCount));
    m_bytes.append(head, end - head);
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
        quint64 shape = 0;
        quint64 titleCount = 0;
        if (!readLeb128(bytes, position, step) || !readLeb128(bytes, position, shape)
            || ((shape & 1) && !readLeb128(bytes, position, titleCount)))
            return false;
        const quint64 size = shape >> 1;
        // Keys start at 1 and ascend: a step of 0 is not of this form, nor
        // a title's count of 0 that was written.
        if (step == 0 || step > most - quint64(document) || ((shape & 1) && titleCount == 0)
            || titleCount > quint64(std::numeric_limits<int>::max()) || size > quint64(bytes.size() - position))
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
