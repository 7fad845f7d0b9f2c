// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/Utf8PieceAssembler.h"

namespace qm {

namespace {

// Length of the sequence a lead byte opens; 1 for anything else, so stray
// bytes pass on (as replacement characters) rather than stall the stream.
int sequenceLength(unsigned char lead)
{
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

} // namespace

QString Utf8PieceAssembler::append(const QByteArray& bytes)
{
    m_pending += bytes;
    // Find the last lead byte within the final three bytes and see whether its
    // sequence is complete.
    qsizetype complete = m_pending.size();
    for (qsizetype back = 1; back <= std::min<qsizetype>(4, m_pending.size()); ++back) {
        const auto byte = static_cast<unsigned char>(m_pending.at(m_pending.size() - back));
        if ((byte & 0xC0) == 0x80)
            continue; // continuation byte
        if (sequenceLength(byte) > back)
            complete = m_pending.size() - back;
        break;
    }
    const QString text = QString::fromUtf8(m_pending.left(complete));
    m_pending.remove(0, complete);
    return text;
}

} // namespace qm
