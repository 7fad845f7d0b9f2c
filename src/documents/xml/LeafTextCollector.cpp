// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/xml/LeafTextCollector.h"

#include "documents/convert/ConvertedTextLimits.h"
#include "documents/xml/DocumentXmlRules.h"

namespace qm::DocumentArchiveExtractor {

void LeafTextCollector::startElement(const QString&, const AttributeLookup&)
{
    if (!m_hasChild.empty())
        m_hasChild.back() = true;
    m_hasChild.push_back(false);
    m_leaf.clear();
}

void LeafTextCollector::endElement()
{
    if (m_hasChild.empty())
        return;
    const bool leaf = !m_hasChild.back();
    m_hasChild.pop_back();
    if (leaf) {
        const QString line = normalizeText(m_leaf);
        if (!line.isEmpty()) {
            if (!m_text.isEmpty())
                m_text += u'\n';
            m_text += line;
        }
    }
    m_leaf.clear();
}

void LeafTextCollector::characters(QStringView text) { m_leaf += text; }

bool LeafTextCollector::full() const
{
    return m_text.size() + m_leaf.size() > DocumentExtractor::maximumConvertedTextLength;
}

} // namespace qm::DocumentArchiveExtractor
