// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/xml/XmlStreamHandler.h"

#include <QString>

#include <vector>

namespace qm::DocumentArchiveExtractor {

// The text of every element with no element inside it, cleaned with
// normalizeText, the non-empty ones joined by line feeds in document order:
// the reading of a single XML file of no known kind. Bounded by
// maximumConvertedTextLength (`full` past it).
class LeafTextCollector : public XmlStreamHandler {
public:
    // The joined leaves so far.
    const QString& text() const { return m_text; }

    void startElement(const QString& localName, const AttributeLookup& attribute) override;
    void endElement() override;
    void characters(QStringView text) override;
    bool full() const override;

private:
    // Per open element: whether an element was seen inside it.
    std::vector<bool> m_hasChild;
    QString m_leaf;
    QString m_text;
};

} // namespace qm::DocumentArchiveExtractor
