// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/StreamedTextLength.h"

#include "base/text/Graphemes.h"

#include <algorithm>

namespace qm {

namespace {

constexpr qsizetype checkedUnits = 64;

} // namespace

void StreamedTextLength::reset()
{
    m_text.clear();
    m_units = 0;
    m_characters = 0;
}

qsizetype StreamedTextLength::count(const QString& text)
{
    // A continuation keeps the characters just before the counted point; a
    // whole comparison of the counted part would cost as much as counting it.
    const qsizetype window = std::min<qsizetype>(m_units, checkedUnits);
    if (text.size() < m_units ||
        QStringView(text).sliced(m_units - window, window) != QStringView(m_text).sliced(m_units - window, window)) {
        m_units = 0;
        m_characters = 0;
    }
    // One pass over the new part: each character's start, the last one kept.
    qsizetype characters = 0;
    qsizetype lastStart = m_units;
    for (qsizetype at = m_units; at < text.size(); ++characters) {
        lastStart = at;
        at = graphemesAfter(text, at, 1);
    }
    m_characters += std::max<qsizetype>(characters - 1, 0);
    m_units = lastStart;
    m_text = text;
    return m_characters + (characters > 0 ? 1 : 0);
}

} // namespace qm
