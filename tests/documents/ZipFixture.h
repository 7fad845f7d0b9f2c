// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace qm::test {

// One entry of a raw archive written byte by byte, so that a test can state
// exactly what a hostile or unusual archive declares.
struct ZipFixtureEntry {
    QByteArray name;
    QByteArray content;
    quint16 method = 8; // 0 stored, 8 deflate, 12 bzip2; others store `content` as given
    quint16 flags = 0;
    quint8 host = 3;
    quint32 externalAttributes = 0100644u << 16;
    // What the central directory declares, when it differs from the truth.
    std::optional<quint32> declaredCrc;
    std::optional<quint64> declaredExpandedSize;
    std::optional<quint64> declaredCompressedSize;
    std::optional<QByteArray> payload;   // stored bytes in place of the compressed content
    std::optional<QByteArray> localName; // the local header's name, when it differs
    QByteArray centralExtra;
    bool zip64 = false;          // sizes and offset in a ZIP64 extra field
    bool dataDescriptor = false; // zero sizes and CRC in the local header
};

struct ZipFixture {
    QList<ZipFixtureEntry> entries;
    bool zip64End = false; // ZIP64 end record and locator, saturated end record
    QByteArray comment;
    QByteArray trailing; // bytes after the end record
    QByteArray leading;  // bytes before the first local header

    QByteArray build() const;
};

QByteArray rawDeflate(const QByteArray& bytes);
QByteArray bzip2(const QByteArray& bytes);
// An Info-ZIP Unicode path field for `rawName` holding `name` (UTF-8).
QByteArray unicodePathField(const QByteArray& rawName, const QByteArray& name, bool matchingCrc = true);

} // namespace qm::test
