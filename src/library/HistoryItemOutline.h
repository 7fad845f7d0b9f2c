// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// What a listed item keeps of the text and segments it leaves out: enough for
// its row (the preview, the kind word, the length) without the transcript
// itself, so a library of thousands of transcripts lists in a few megabytes.
struct HistoryItemOutline {
    // The first 600 user-perceived characters of the text, in UTF-8: the
    // row's preview is made from no more than these. Half the size of UTF-16
    // for most text, in every listed item of a large library.
    QByteArray leadingUtf8;
    int segmentCount = 0;
    float lastSegmentEnd = 0; // the end of the last segment, 0 without segments
    // About what the text and segments take in memory, in bytes.
    qint64 bodyBytes = 0;

    QString leadingText() const { return QString::fromUtf8(leadingUtf8); }

    bool operator==(const HistoryItemOutline&) const = default;
};

} // namespace qm
