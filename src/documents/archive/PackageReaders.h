// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/archive/ArchiveIndex.h"
#include "documents/archive/PackageRelationship.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <libxml/tree.h>

#include <optional>
#include <stop_token>

// The readers of office packages, OpenDocument, FB2 and single XML files, each
// over the checked ZIP reader and the shared XML rules. Every one throws
// DocumentExtractor::Error and returns no partial text.
namespace qm::DocumentArchiveExtractor {

// The package's main part must be there; an OpenDocument manifest that
// declares encrypted parts is refused.
void validatePackage(const QString& path, const QString& extension, std::stop_token token = {});
// The container file must be there; encrypted content other than obfuscated
// fonts is refused as DRM. Returns the book's index.
ArchiveIndex checkEPUBEncryption(const QString& path, std::stop_token token = {});

QList<PackageRelationship> readRelationships(const QString& part, const QString& path, const ArchiveIndex& index,
                                             std::stop_token token = {});
QString resolveRelationshipTarget(const QString& target, const QString& folder);
// Percent-escapes decoded as UTF-8; none when an escape is malformed or the
// bytes are not UTF-8.
std::optional<QString> percentDecoded(const QString& text);

QString extractWordText(const QString& path, std::stop_token token = {});
QString extractPresentationText(const QString& path, std::stop_token token = {});
QString extractSpreadsheetText(const QString& path, std::stop_token token = {});
std::optional<QString> cellValue(xmlNodePtr cell, const QStringList& sharedStrings);

// These read their XML streaming, building no tree, and stop with
// CancellationError when `token` stops.
QString extractXMLFileText(const QString& path, const QString& extension, std::stop_token token = {});
QString extractOpenDocumentText(const QByteArray& content, const QString& path, std::stop_token token = {});
QString extractFB2Text(const QByteArray& book, const QString& path, std::stop_token token = {});
QString extractZippedFB2Text(const QString& path, std::stop_token token = {});

} // namespace qm::DocumentArchiveExtractor
