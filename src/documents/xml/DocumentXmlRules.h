// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/DocumentExtractorError.h"
#include "documents/xml/XmlDocument.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

#include <libxml/parser.h>

// The rules every reader of XML parts shares: how a part is parsed, how
// elements and attributes are named, how the text under an element is
// gathered and cleaned, and the order of numbered part names.
namespace qm::DocumentArchiveExtractor {

// libxml2 made ready once, before the first parse.
void initializeXmlParser();
// `corrupt` "invalid XML in " + name + ": " + the parser's last message.
DocumentExtractor::Error xmlParseError(xmlParserCtxtPtr context, const QString& name);

// Parses a whole XML part. Nothing outside the bytes is ever read: no network,
// no DTD, no external entity; entities other than the predefined ones are not
// substituted (their references contribute no text), and the parser's own
// limits on depth and entity amplification stay in force. The encoding comes
// from the byte-order mark and the declaration. Throws `corrupt` "invalid XML
// in " + name + ": " + the parser's message.
XmlDocument parseXML(const QByteArray& bytes, const QString& name);

// Elements and attributes are matched by local name only.
QString localName(const xmlNode* element);
QList<xmlNodePtr> allElements(xmlNodePtr node);
QList<xmlNodePtr> elementsNamed(const QString& name, xmlNodePtr node);
std::optional<QString> attributeNamed(const QString& name, const xmlNode* element);
// Every text below `node`, in order; entity references add nothing.
QString stringValue(const xmlNode* node);

// The text under a node: text elements `textElements` (when given) give their
// whole string value, break elements give "\t" (a name holding "tab") or
// "\n", a paragraph or heading nested in `container` gives nothing (it is read
// in its own turn), everything else the text of its children.
QString collectText(xmlNodePtr node, const std::optional<QSet<QString>>& textElements,
                    const QSet<QString>& breakElements, const xmlNode* container);

// No-break spaces become spaces, runs of spaces one space, three or more line
// feeds two; trimmed.
QString normalizeText(const QString& text);

// The cleaned joined text; `noReadableText` "no readable values found in " +
// the file name when nothing is left.
QString finishText(const QString& joined, const QString& path);

// Ascending, case-insensitive, runs of digits by value, stable, no locale.
QStringList sortPartNames(QStringList names);

} // namespace qm::DocumentArchiveExtractor
