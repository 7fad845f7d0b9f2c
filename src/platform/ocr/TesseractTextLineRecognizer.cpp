// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ocr/TesseractTextLineRecognizer.h"

#include "base/CancellationError.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

namespace qm {

namespace {

// Tesseract asks this between words; true ends the recognition.
bool stopRequested(void* token, int)
{
    return static_cast<const std::stop_token*>(token)->stop_requested();
}

QString lineText(const char* text)
{
    QString line = QString::fromUtf8(text);
    while (!line.isEmpty() && (line.back() == u'\n' || line.back() == u'\r'))
        line.chop(1);
    return line;
}

} // namespace

TesseractTextLineRecognizer& TesseractTextLineRecognizer::shared()
{
    // Never destroyed: Tesseract's process-wide dictionary cache is made when
    // the engine first loads its languages, after this object, and so is
    // destroyed before it at exit. Ending the engine then would hand its
    // dictionaries back to a cache that is gone, and the cache left them
    // unfreed and unreachable.
    static TesseractTextLineRecognizer* const recognizer = new TesseractTextLineRecognizer();
    return *recognizer;
}

TesseractTextLineRecognizer::TesseractTextLineRecognizer() = default;

TesseractTextLineRecognizer::~TesseractTextLineRecognizer()
{
    if (m_engine)
        m_engine->End();
}

tesseract::TessBaseAPI& TesseractTextLineRecognizer::engine()
{
    if (!m_ready) {
        m_engine = std::make_unique<tesseract::TessBaseAPI>();
        // The packaged data folder; debug lines go nowhere.
        if (m_engine->Init(nullptr, "eng+rus+spa", tesseract::OEM_DEFAULT) != 0) {
            m_engine.reset();
            throw TextRecognitionError("the text recogniser's languages (eng, rus, spa) are not installed");
        }
        m_engine->SetVariable("debug_file", "/dev/null");
        m_engine->SetPageSegMode(tesseract::PSM_AUTO);
        m_ready = true;
    }
    return *m_engine;
}

std::vector<RecognizedLine> TesseractTextLineRecognizer::recognizeLines(const QImage& image, std::stop_token token)
{
    throwIfCancelled(token);
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return {};
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const std::lock_guard guard(m_lock);
    // Tesseract's OpenMP threads spin while they wait; on a busy machine (a
    // transcription on every core) a page then took minutes instead of a
    // second. With dynamic threads the runtime gives it only the cores the
    // load leaves free. The setting belongs to the calling thread.
    omp_set_dynamic(1);
    tesseract::TessBaseAPI& api = engine();
    api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &stopRequested;
    monitor.cancel_this = &token;
    const int failed = api.Recognize(&monitor);
    if (token.stop_requested()) {
        api.Clear();
        throw CancellationError();
    }
    if (failed != 0) {
        api.Clear();
        throw TextRecognitionError("the text recogniser could not read the image");
    }
    std::vector<RecognizedLine> lines;
    const double width = gray.width();
    const double height = gray.height();
    std::unique_ptr<tesseract::ResultIterator> iterator(api.GetIterator());
    if (iterator) {
        do {
            int left = 0;
            int top = 0;
            int right = 0;
            int bottom = 0;
            if (iterator->Empty(tesseract::RIL_TEXTLINE)
                || !iterator->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                continue;
            const std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
            if (!text)
                continue;
            lines.push_back({QRectF(left / width, 1.0 - bottom / height, (right - left) / width, (bottom - top) / height),
                             lineText(text.get())});
        } while (iterator->Next(tesseract::RIL_TEXTLINE));
    }
    api.Clear();
    return lines;
}

} // namespace qm
