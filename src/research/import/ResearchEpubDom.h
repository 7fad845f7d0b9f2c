// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <libxml/tree.h>

#include <optional>
#include <stop_token>

// How the research EPUB reader walks libxml2 trees: names without prefix or
// case, elements by name, attributes, metadata values, and the text of an
// XHTML body with its block structure.
namespace qm::ResearchDocumentImporter {

// The local name (after the last ":" when libxml2 kept a prefix), lower-cased;
// empty for nodes that are neither elements nor attributes.
QString xmlLocalName(const xmlNode* node);
// The root and every element below it named `name`, in document order.
QList<xmlNodePtr> descendantElements(const QString& name, xmlNodePtr root);
QList<xmlNodePtr> childElements(const QString& name, xmlNodePtr element);
// The first attribute whose local name is exactly `name` (case-sensitive).
std::optional<QString> attributeValue(const QString& name, const xmlNode* element);
// The normalized values of the child elements named `name`, joined by "; ".
QString metadataText(const QString& name, xmlNodePtr metadata);

// The text of an XHTML subtree: blocks end in a blank line, "br" is a line
// feed, a cell starts with a tab, scripts, styles and heads are left out.
// Walks with its own stack (no depth limit) and stops with CancellationError,
// checked every 1,024 nodes.
QString xhtmlBlockText(xmlNodePtr element, const std::stop_token& token = {});
// Line ends unified, no-break spaces plain, runs of blanks one space, blank
// lines at most one, trimmed.
QString normalizeEPUBText(const QString& text);
// The first heading at or below `body`, as normalized block text; "" without one.
QString firstHeadingText(xmlNodePtr body, const std::stop_token& token = {});

} // namespace qm::ResearchDocumentImporter
