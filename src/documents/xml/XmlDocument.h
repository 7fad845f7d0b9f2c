// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <libxml/tree.h>

#include <memory>

namespace qm {

// A parsed XML or HTML tree, freed with its owner. The nodes are libxml2's
// own; readers walk them through the rules of DocumentXmlRules.h.
class XmlDocument {
public:
    explicit XmlDocument(xmlDocPtr document) : m_document(document, &xmlFreeDoc) {}

    xmlDocPtr get() const { return m_document.get(); }
    // The document node, whose children are the root element and its siblings.
    xmlNodePtr node() const { return reinterpret_cast<xmlNodePtr>(m_document.get()); }

private:
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> m_document;
};

} // namespace qm
