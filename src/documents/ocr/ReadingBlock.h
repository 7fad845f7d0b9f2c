// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QString>

#include <cstdint>

namespace qm::StructuredDocumentOCR {

// One positioned piece of recognised text. `frame` is normalised to the image
// with y pointing up: x from 0 (left) to 1 (right), y from 0 (bottom) to 1
// (top), so the frame's y is its bottom edge and y + height its top.
struct ReadingBlock {
    QRectF frame;
    // The kind as a tie-break: 0 title or text line, 1 table, 2 list, 3 paragraph.
    std::int64_t priority = 0;
    QString text;

    double left() const { return frame.x(); }
    double right() const { return frame.x() + frame.width(); }
    double centre() const { return frame.x() + frame.width() * 0.5; }
    double top() const { return frame.y() + frame.height(); }

    friend bool operator==(const ReadingBlock&, const ReadingBlock&) = default;
};

} // namespace qm::StructuredDocumentOCR
