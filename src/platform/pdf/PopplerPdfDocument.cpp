// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/PopplerPdfDocument.h"

#include "base/NativePath.h"

#include <QFile>
#include <QPainter>

#include <poppler/qt6/poppler-qt6.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/Pipeline.hh>

#include <stdexcept>
#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace qm {

namespace {

PdfRect rectOf(QPDFObjectHandle box)
{
    if (!box.isRectangle())
        return {};
    const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
    return {std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::abs(r.urx - r.llx), std::abs(r.ury - r.lly)};
}

// One "Resources" dictionary; the QPDF object keeps the file's objects alive.
class QpdfResources final : public PdfResourceDictionary {
public:
    QpdfResources(std::shared_ptr<QPDF> file, QPDFObjectHandle resources)
        : m_file(std::move(file)), m_xObjects(resources.getKey("/XObject"))
    {
        if (m_xObjects.isDictionary()) {
            for (const std::string& key : m_xObjects.getKeys())
                m_entries.push_back(m_xObjects.getKey(key));
        }
    }

    bool hasXObjects() const override { return m_xObjects.isDictionary(); }
    int xObjectCount() const override { return int(m_entries.size()); }

    QByteArray xObjectSubtype(int index) const override
    {
        QPDFObjectHandle entry = m_entries.at(std::size_t(index));
        if (!entry.isStream())
            return {};
        QPDFObjectHandle subtype = entry.getDict().getKey("/Subtype");
        if (!subtype.isName())
            return {};
        return QByteArray::fromStdString(subtype.getName()).mid(1);
    }

    std::unique_ptr<PdfResourceDictionary> xObjectResources(int index) const override
    {
        QPDFObjectHandle entry = m_entries.at(std::size_t(index));
        if (!entry.isStream())
            return nullptr;
        QPDFObjectHandle resources = entry.getDict().getKey("/Resources");
        if (!resources.isDictionary())
            return nullptr;
        return std::make_unique<QpdfResources>(m_file, resources);
    }

private:
    std::shared_ptr<QPDF> m_file;
    mutable QPDFObjectHandle m_xObjects;
    mutable std::vector<QPDFObjectHandle> m_entries;
};

// Counts the bytes piped through it and cuts the stream short once past the
// limit or when a stop is requested.
class CountingPipeline final : public Pipeline {
public:
    CountingPipeline(qint64 limit, const std::function<bool()>& stopRequested)
        : Pipeline("counting", nullptr), m_limit(limit), m_stopRequested(stopRequested)
    {
    }

    void write(unsigned char const*, size_t length) override
    {
        if (done())
            throw std::length_error("enough counted");
        m_count += qint64(length);
    }

    void finish() override {}

    bool done() const { return m_count > m_limit || (m_stopRequested && m_stopRequested()); }
    qint64 count() const { return m_count; }

private:
    const qint64 m_limit;
    const std::function<bool()>& m_stopRequested;
    qint64 m_count = 0;
};

class PopplerPage final : public PdfPage {
public:
    PopplerPage(std::unique_ptr<Poppler::Page> page, std::shared_ptr<QPDF> file, std::optional<QPDFPageObjectHelper> dictionary)
        : m_page(std::move(page)), m_file(std::move(file)), m_dictionary(std::move(dictionary))
    {
        if (m_dictionary) {
            m_mediaBox = rectOf(m_dictionary->getMediaBox());
            m_cropBox = rectOf(m_dictionary->getCropBox());
        } else {
            const QSizeF size = m_page->pageSizeF();
            m_mediaBox = {0, 0, size.width(), size.height()};
            m_cropBox = m_mediaBox;
        }
    }

    std::optional<QString> text() const override
    {
        const QString text = m_page->text(QRectF());
        if (text.isEmpty())
            return std::nullopt;
        return text;
    }

    PdfRect mediaBox() const override { return m_mediaBox; }

    std::unique_ptr<PdfResourceDictionary> resources() const override
    {
        if (!m_dictionary)
            return nullptr;
        QPDFObjectHandle resources = m_dictionary->getObjectHandle().getKey("/Resources");
        if (!resources.isDictionary())
            return nullptr;
        return std::make_unique<QpdfResources>(m_file, resources);
    }

    std::unique_ptr<PdfResourceDictionary> inheritedResources() const override
    {
        if (!m_dictionary)
            return nullptr;
        // The page tree's nearest "Resources", read without copying it.
        QPDFObjectHandle resources = m_dictionary->getAttribute("/Resources", false);
        if (!resources.isDictionary())
            return nullptr;
        return std::make_unique<QpdfResources>(m_file, resources);
    }

    QImage render(double scale, int width, int height) const override
    {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return {};
        image.fill(Qt::white);
        // Poppler draws the crop box; it lies at its own offset in the media box.
        const QImage drawn = m_page->renderToImage(72.0 * scale, 72.0 * scale);
        if (drawn.isNull())
            return {};
        const double left = (m_cropBox.x - m_mediaBox.x) * scale;
        const double top = ((m_mediaBox.y + m_mediaBox.height) - (m_cropBox.y + m_cropBox.height)) * scale;
        QPainter painter(&image);
        painter.drawImage(QPointF(left, top), drawn);
        painter.end();
        return image;
    }

private:
    std::unique_ptr<Poppler::Page> m_page;
    std::shared_ptr<QPDF> m_file;
    mutable std::optional<QPDFPageObjectHelper> m_dictionary;
    PdfRect m_mediaBox;
    PdfRect m_cropBox;
};

class PopplerDocument final : public PdfDocument {
public:
    PopplerDocument(std::unique_ptr<QFile> source, std::unique_ptr<Poppler::Document> document,
                    std::shared_ptr<QPDF> file)
        : m_source(std::move(source)), m_document(std::move(document)), m_file(std::move(file))
    {
        if (m_file) {
            try {
                m_pages = QPDFPageDocumentHelper(*m_file).getAllPages();
            } catch (const std::exception&) {
                m_pages.clear();
            }
        }
        m_document->setRenderHint(Poppler::Document::Antialiasing);
        m_document->setRenderHint(Poppler::Document::TextAntialiasing);
    }

    bool isLocked() const override { return m_document->isLocked(); }
    bool allowsCopying() const override { return m_document->okToCopy(); }
    int pageCount() const override { return m_document->numPages(); }

    std::optional<qint64> decodedContentBytes(qint64 limit,
                                              const std::function<bool()>& stopRequested) const override
    {
        if (!m_file)
            return std::nullopt;
        CountingPipeline counter(limit, stopRequested);
        for (QPDFPageObjectHelper page : m_pages) {
            try {
                for (QPDFObjectHandle stream : page.getObjectHandle().getPageContents()) {
                    if (counter.done())
                        return counter.count();
                    stream.pipeStreamData(&counter, 0, qpdf_dl_generalized, true);
                }
            } catch (const std::exception&) {
                // a damaged or cut-short stream counts what it gave
            }
            if (counter.done())
                return counter.count();
        }
        return counter.count();
    }

    std::optional<QString> information(const QString& key) const override
    {
        if (!m_document->infoKeys().contains(key))
            return std::nullopt;
        return m_document->info(key);
    }

    std::unique_ptr<PdfPage> page(int index) const override
    {
        std::unique_ptr<Poppler::Page> page = m_document->page(index);
        if (!page)
            return nullptr;
        std::optional<QPDFPageObjectHelper> dictionary;
        if (index >= 0 && std::size_t(index) < m_pages.size())
            dictionary = m_pages[std::size_t(index)];
        return std::make_unique<PopplerPage>(std::move(page), m_file, std::move(dictionary));
    }

private:
    std::unique_ptr<QFile> m_source; // what Poppler reads, when it reads an open file
    std::unique_ptr<Poppler::Document> m_document;
    std::shared_ptr<QPDF> m_file;
    std::vector<QPDFPageObjectHelper> m_pages;
};

} // namespace

std::unique_ptr<PdfDocument> PopplerPdfDocument::open(const QString& path)
{
    // Poppler takes a text path and encodes it as Qt does, which loses the
    // bytes of a name that is not UTF-8: such a file is handed over open.
    const QByteArray native = nativePath(path);
    std::unique_ptr<QFile> source;
    std::unique_ptr<Poppler::Document> document;
    if (QFile::encodeName(path) == native) {
        document = Poppler::Document::load(path);
    } else {
        const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
        source = std::make_unique<QFile>();
        if (fd < 0 || !source->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            return nullptr;
        }
        document = Poppler::Document::load(source.get());
    }
    if (!document)
        return nullptr;
    std::shared_ptr<QPDF> file;
    if (!document->isLocked()) {
        try {
            file = std::make_shared<QPDF>();
            file->setSuppressWarnings(true);
            file->processFile(native.constData());
        } catch (const std::exception&) {
            file.reset(); // the boxes then come from Poppler and no image is found
        }
    }
    return std::make_unique<PopplerDocument>(std::move(source), std::move(document), std::move(file));
}

} // namespace qm
