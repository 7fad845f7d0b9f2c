// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace qm::DocumentArchiveExtractor {

// What a reader of a streamed XML part is told, in document order. Elements
// and attributes are named by their local names; entity references give no
// text, as in the parsed tree of parseXML.
class XmlStreamHandler {
public:
    // The value of an attribute of the element being started, by local name.
    using AttributeLookup = std::function<std::optional<QString>(QStringView localName)>;

    virtual ~XmlStreamHandler() = default;
    virtual void startElement(const QString& localName, const AttributeLookup& attribute) = 0;
    virtual void endElement() = 0;
    virtual void characters(QStringView text) = 0;
    // True once the reader holds as much text as it may; the stream then
    // stops with `tooLarge`.
    virtual bool full() const = 0;
};

} // namespace qm::DocumentArchiveExtractor
