// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace qm::internal {

// Turns a child's output, as it arrives in chunks of any size, into lines.
// A line ends at a line feed or a carriage return (pip redraws its progress
// with the latter); empty lines are dropped. The piece after the last break
// waits for the next chunk, so a line cut between two chunks comes out once,
// whole; a multi-byte character cut in two is decoded once both halves came.
class OutputLineSplitter {
public:
    // The lines completed by this chunk.
    QStringList feed(const QByteArray& chunk);
    // At the end of the stream: the last line when it had no break after it.
    QStringList finish();

private:
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_partial;
};

} // namespace qm::internal
