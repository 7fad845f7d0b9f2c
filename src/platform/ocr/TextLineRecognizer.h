// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include <stdexcept>
#include <stop_token>
#include <vector>

namespace qm {

// One recognised line of text and its box, normalised to the image: x from 0
// at the left edge to 1 at the right, y from 0 at the bottom to 1 at the top
// (so the box's y is its bottom edge).
struct RecognizedLine {
    QRectF box;
    QString text;
};

// The recogniser failed for a reason of its own.
class TextRecognitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text-line recogniser of page images.
class TextLineRecognizer {
public:
    virtual ~TextLineRecognizer() = default;
    // The lines of `image` in the recogniser's order. Blocking; throws
    // TextRecognitionError on failure, CancellationError when `token` stops
    // while it runs.
    virtual std::vector<RecognizedLine> recognizeLines(const QImage& image, std::stop_token token) = 0;
};

} // namespace qm
