// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ocr/TextLineRecognizer.h"

#include <memory>
#include <mutex>

namespace tesseract {
class TessBaseAPI;
}

namespace qm {

// Tesseract with English, Russian and Spanish and automatic page
// segmentation. One engine serves the whole process (loading the languages
// takes a while and much memory), one image at a time.
class TesseractTextLineRecognizer final : public TextLineRecognizer {
public:
    static TesseractTextLineRecognizer& shared();

    std::vector<RecognizedLine> recognizeLines(const QImage& image, std::stop_token token) override;

    TesseractTextLineRecognizer(const TesseractTextLineRecognizer&) = delete;
    TesseractTextLineRecognizer& operator=(const TesseractTextLineRecognizer&) = delete;
    ~TesseractTextLineRecognizer() override;

private:
    TesseractTextLineRecognizer();
    tesseract::TessBaseAPI& engine();

    std::mutex m_lock;
    std::unique_ptr<tesseract::TessBaseAPI> m_engine;
    bool m_ready = false;
};

} // namespace qm
