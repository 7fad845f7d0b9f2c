// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/xml/XmlDocument.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

// The two guards every member of an EPUB book passes before the research
// import reads it: a member becomes an XML tree only when it is small, reads
// as Unicode and declares no entity; a path written in the book becomes an
// archive path only when it stays inside the archive.
namespace qm::ResearchDocumentImporter {

// The largest XML member read (16 MiB, inclusive).
inline constexpr qint64 maximumEPUBXMLBytes = 16'777'216;

// A letter, then letters, digits, "+", "." or "-", then a colon, at the start.
const QRegularExpression& uriSchemePattern();

// The parsed member, white-space text nodes kept, nothing fetched, no DTD
// read, no entity substituted. Throws DocumentExtractor::Error: `tooLarge`
// past the limit (before any decoding), `corrupt` for a member that decodes as
// neither UTF-8 nor UTF-16 or declares an entity, `corrupt` with the parser's
// description for malformed XML.
XmlDocument loadEPUBXML(const QByteArray& bytes, const QString& memberName);

// `reference` (fragment and query dropped, percent-decoded as strict UTF-8)
// read against the archive folder `baseFolder` ("" for the root), as a path
// from the archive's root. Throws DocumentExtractor::Error `unsafeArchive`
// for a scheme, an absolute or backslashed path, a bad escape, a control
// character, a step above the root or nothing left.
QString resolveEPUBReference(const QString& reference, const QString& baseFolder);

} // namespace qm::ResearchDocumentImporter
