// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/archive/ArchiveIndex.h"
#include "documents/DocumentExtractorError.h"
#include "documents/archive/ArchiveToolResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <stop_token>

// The safe ZIP reader every package format stands on. Indexing checks the
// whole structure of an archive from outside and refuses what it cannot read
// exactly; reading an entry hands out bytes only after their size and CRC-32
// match the central directory. Nothing here writes to disk or turns an entry
// name into a path. Every failure is a DocumentExtractor::Error; a stopped
// token ends the work with CancellationError.
namespace qm::DocumentArchiveExtractor {

// Fixed limits, each inclusive.
inline constexpr qint64 maximumArchiveBytes = 536'870'912;
inline constexpr qint64 maximumEntryCount = 10'000;
inline constexpr qint64 maximumEntryBytes = 134'217'728;
inline constexpr qint64 maximumExpandedTotal = 536'870'912;
inline constexpr qint64 maximumCompressionRatio = 250;

ArchiveIndex openArchive(const QString& path, std::stop_token token = {});
ArchiveIndex readCentralDirectory(QByteArrayView bytes, const QString& fileName, std::stop_token token = {});
QString decodeEntryName(QByteArrayView raw);
void validateArchivePath(const QString& name);

QByteArray extractEntry(const QString& name, const QString& path, const ArchiveIndex& index,
                        std::stop_token token = {});
QByteArray inflateEntry(QByteArrayView compressed, qint64 expectedSize, std::stop_token token = {});
ArchiveToolResult runArchiveTool(const QString& executable, const QStringList& arguments, qint64 outputLimit,
                                 std::stop_token token = {}, int standardInput = -1);
DocumentExtractor::Error archiveToolError(const QByteArray& standardError, qint32 exitStatus,
                                          const QString& fileName);
// The pattern that makes the archive tool match `name` literally.
QString archiveToolPattern(const QString& name);
quint32 checksum(QByteArrayView bytes);

} // namespace qm::DocumentArchiveExtractor
