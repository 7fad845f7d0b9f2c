// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QIODevice>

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

} // namespace qm
