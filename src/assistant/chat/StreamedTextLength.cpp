// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/StreamedTextLength.h"

#include "base/text/Graphemes.h"

namespace qm {

void StreamedTextLength::reset()
{
    m_text.clear();
    m_units = 0;
    m_characters = 0;
}

qsizetype StreamedTextLength::count(const QString& text)
{
    if (text.size() < m_units || !QStringView(text).startsWith(QStringView(m_text).first(m_units))) {
        m_units = 0;
        m_characters = 0;
    }
    const qsizetype lastStart = text.isEmpty() ? 0 : graphemesBefore(text, text.size(), 1);
    m_characters += graphemeCount(QStringView(text).sliced(m_units, lastStart - m_units));
    m_units = lastStart;
    m_text = text;
    return m_characters + (text.isEmpty() ? 0 : 1);
}

} // namespace qm
