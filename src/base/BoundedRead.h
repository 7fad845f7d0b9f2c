// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

namespace qm {

// At most the first `maximumBytes` of what is left to read on an open device;
// what lies past them is never read. The buffer grows with what arrives, so a
// small file costs a small buffer whatever the limit.
QByteArray readPrefix(QIODevice& device, qint64 maximumBytes);

// Everything left to read on an open device when it holds at most
// `maximumBytes`; none when it holds more, having read no more than one byte
// past the limit. Files that other programs or users write go through this
// before parsing, so a huge file, or a link to an endless device such as
// /dev/zero, is refused instead of filling memory. A read error ends the read
// early, as QIODevice::readAll does.
std::optional<QByteArray> readAtMost(QIODevice& device, qint64 maximumBytes);

// Whether opening a path follows a symbolic link that the path itself names.
enum class FinalLink { follow, refuse };

// Opens `path` for reading when it is a regular file (through a link when
// `link` allows it); none otherwise, with `failure` (when given) saying why.
// A folder the application scans may hold anything under a matching name: a
// FIFO, whose open would wait for a writer for ever, a device, a link loop. The
// open never waits, and what it opened is checked on the descriptor itself,
// so nothing swapped in between a check and the open is read.
std::unique_ptr<QFile> openRegularFile(const QString& path, FinalLink link, QString* failure = nullptr);
// The same for `name` inside the folder open at the descriptor `folder`, for a
// store that opened its folder once (a relative `name` never leaves it through
// the folder's own path changing). `folder` may be AT_FDCWD.
std::unique_ptr<QFile> openRegularFileAt(int folder, const QString& name, FinalLink link, QString* failure = nullptr);

// At most the first `maximumBytes` of the regular file at `path` (see
// openRegularFile), read with plain system calls and no QFile; none when it is
// not a regular file or a read fails before any byte. For checks that read
// the heads of thousands of files, where a QFile's setting up and its looks
// at the file cost more than the read itself.
std::optional<QByteArray> readRegularFileHead(const QString& path, qint64 maximumBytes, FinalLink link);

// The whole of the regular file at `path` when it holds at most `maximumBytes`;
// none for anything else (see openRegularFile), with `failure` saying why.
std::optional<QByteArray> readRegularFile(
    const QString& path, qint64 maximumBytes, FinalLink link, QString* failure = nullptr);
// The same for `name` inside the folder open at the descriptor `folder`.
std::optional<QByteArray> readRegularFileAt(
    int folder, const QString& name, qint64 maximumBytes, FinalLink link, QString* failure = nullptr);

} // namespace qm
