// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace qm::DocumentRepacker {

// One file of an archive being written.
struct ZipWriterEntry {
    QString name;
    QByteArray content;
    bool stored = false; // kept uncompressed (an EPUB's "mimetype")
};

// Raw deflate data (no zlib or gzip header), as ZIP entries hold it.
QByteArray rawDeflate(const QByteArray& bytes);

// The bytes of a ZIP archive holding `entries` in order: deflated (or stored)
// with their CRC-32, UTF-8 names, no extra attributes or fields.
QByteArray zipArchiveBytes(const QList<ZipWriterEntry>& entries);

// Writes the archive beside `output` and renames it over the output only when
// the whole archive is on disk, so a failure keeps the earlier output byte for
// byte. Throws Error `repackFailed` "could not replace existing output " ...
void writeZipArchive(const QList<ZipWriterEntry>& entries, const QString& output);

// Packs a book folder as an EPUB: "mimetype" (made when missing) first and
// stored, then every other regular file once (hidden ones included), in path
// order; links are never followed or packed.
void zipEPUB(const QString& folder, const QString& output);

} // namespace qm::DocumentRepacker
