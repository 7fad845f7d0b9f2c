// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/xml/BlockTextCollector.h"

#include "documents/convert/ConvertedTextLimits.h"
#include "documents/xml/DocumentXmlRules.h"

namespace qm::DocumentArchiveExtractor {

namespace {

std::optional<QString> cellValue(const XmlStreamHandler::AttributeLookup& attribute)
{
    for (QStringView name : {u"string-value", u"value", u"date-value", u"time-value", u"boolean-value"}) {
        if (std::optional<QString> value = attribute(name))
            return value;
    }
    return std::nullopt;
}

} // namespace

BlockTextCollector::BlockTextCollector(QSet<QString> blocks, QSet<QString> breaks, bool cellValues)
    : m_blocks(std::move(blocks)), m_breaks(std::move(breaks)), m_cellValues(cellValues)
{
}

void BlockTextCollector::startElement(const QString& localName, const AttributeLookup& attribute)
{
    Frame frame;
    frame.receiversBefore = m_firstReceiver;
    if (m_insideBreak > 0 || m_breaks.contains(localName)) {
        if (m_insideBreak == 0)
            append(localName.contains(QLatin1String("tab")) ? u"\t" : u"\n");
        ++m_insideBreak;
        frame.isBreak = true;
        m_frames.push_back(frame);
        return;
    }
    const bool paragraph = localName == u"p" || localName == u"h";
    if (paragraph)
        m_firstUnparagraphedCell = qsizetype(m_cells.size());
    if (m_blocks.contains(localName)) {
        m_pending.append(QString());
        m_open.push_back(m_pending.size() - 1);
        frame.opensBlock = true;
        if (paragraph)
            m_firstReceiver = qsizetype(m_open.size()) - 1;
    } else if (paragraph) {
        m_firstReceiver = qsizetype(m_open.size());
    }
    if (m_cellValues && localName == u"table-cell") {
        const QString value = normalizeText(cellValue(attribute).value_or(QString()));
        m_held += value.size();
        m_pending.append(value);
        m_cells.push_back(m_pending.size() - 1);
        frame.isCell = true;
    }
    m_frames.push_back(frame);
}

void BlockTextCollector::endElement()
{
    if (m_frames.empty())
        return;
    const Frame frame = m_frames.back();
    m_frames.pop_back();
    m_firstReceiver = frame.receiversBefore;
    if (frame.isBreak) {
        --m_insideBreak;
        return;
    }
    if (frame.isCell) {
        if (qsizetype(m_cells.size()) - 1 < m_firstUnparagraphedCell)
            m_pending[m_cells.back()].clear();
        m_cells.pop_back();
        m_firstUnparagraphedCell = std::min(m_firstUnparagraphedCell, qsizetype(m_cells.size()));
    }
    if (frame.opensBlock)
        m_open.pop_back();
    if (m_open.empty() && m_cells.empty())
        flush();
}

void BlockTextCollector::characters(QStringView text)
{
    if (m_insideBreak == 0)
        append(text);
}

bool BlockTextCollector::full() const { return m_held > DocumentExtractor::maximumConvertedTextLength; }

void BlockTextCollector::append(QStringView text)
{
    for (auto index = std::size_t(m_firstReceiver); index < m_open.size(); ++index) {
        m_pending[m_open[index]] += text;
        m_held += text.size();
    }
}

void BlockTextCollector::flush()
{
    for (const QString& block : std::as_const(m_pending)) {
        const QString line = normalizeText(block);
        if (line.isEmpty())
            continue;
        if (!m_text.isEmpty())
            m_text += u'\n';
        m_text += line;
    }
    m_pending.clear();
    m_held = m_text.size();
}

} // namespace qm::DocumentArchiveExtractor
