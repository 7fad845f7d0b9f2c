// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/xml/XmlStreamHandler.h"

#include <QByteArray>
#include <QString>

#include <stop_token>

namespace qm::DocumentArchiveExtractor {

// Reads a whole XML part as parseXML does (nothing fetched, no DTD loaded, no
// entity substituted, the parser's depth and amplification limits kept) but
// builds no tree: the handler sees each element and run of text once, so
// memory stays the size of what the handler keeps. Throws what parseXML
// throws for malformed XML; `tooLarge` `name` + " holds more text than the
// local safety limit of " + the limit + " characters" once the handler is
// full; CancellationError when `token` stops.
void streamXML(const QByteArray& bytes, const QString& name, XmlStreamHandler& handler, std::stop_token token = {});

} // namespace qm::DocumentArchiveExtractor
