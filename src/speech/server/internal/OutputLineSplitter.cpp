// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/internal/OutputLineSplitter.h"

namespace qm::internal {

// Adds the decoded chunk to the held piece and cuts it at breaks; finish() then hands out the
// unbroken rest.
QStringList OutputLineSplitter::feed(const QByteArray& chunk)
{
    m_partial += m_decoder.decode(chunk);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_partial.size(); ++i) {
        const QChar c = m_partial.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        if (i > start)
            lines.append(m_partial.mid(start, i - start));
        start = i + 1;
    }
    // With "ab\ncd" held, start is 3 here: "ab" is returned and "cd" stays.
    m_partial.remove(0, start);
    return lines;
}

QStringList OutputLineSplitter::finish()
{
    QStringList lines = feed(QByteArray());
    if (!m_partial.isEmpty())
        lines.append(std::exchange(m_partial, QString()));
    return lines;
}

} // namespace qm::internal
