// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PairedImage.h"

#include "base/AtomicFile.h"
#include "core/AppFolders.h"
#include "core/TemporaryItemPrefix.h"
#include "link/LinkTexts.h"
#include "link/QMLinkError.h"
#include "platform/PngChunkLengths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace qm {

namespace {

// Checks an image from cheap tests to costly ones, then stages the original bytes in a private
// file that lives as long as the object. A failed check throws before a file is made.
constexpr int largestSide = 4096;

} // namespace

void PairedImage::check(const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    if (!pngChunksFitWithin(buffer))
        throw QMLinkError(linktext::imageRefused);
    QImageReader reader(&buffer);
    // Width and height are judged as stored, without applying any orientation.
    reader.setAutoTransform(false);
    const QByteArray format = reader.format().toLower();
    // Vector formats run a renderer over outside input and have no pixel size
    // of their own: only raster images are taken.
    const bool raster = !format.isEmpty() && !format.startsWith("svg");
    // Zero means the count is unknown, so it is accepted only for formats that cannot be animated.
    const int frames = reader.imageCount();
    const QSize size = reader.size();
    // The size is tested before the pixels are decoded, so an oversized picture never gets its
    // full memory: 4096 × 4096 passes, 4097 × 10 does not.
    if (!raster || frames > 1 || (frames == 0 && reader.supportsAnimation()) || !size.isValid() || size.width() < 1
        || size.height() < 1 || size.width() > largestSide || size.height() > largestSide)
        throw QMLinkError(linktext::imageRefused);
    QImage image;
    // Decoding proves the data is whole; the decoded pixels are then discarded.
    if (!reader.read(&image) || image.isNull())
        throw QMLinkError(linktext::imageRefused);
}

PairedImage::PairedImage(const QByteArray& bytes)
{
    check(bytes);
    // The name ends in ".jpg" whatever raster format the bytes hold.
    m_path = appTemporaryFilePath(TemporaryItemPrefix::pairedImage.toString(), QStringLiteral(".jpg"));
    if (m_path.isEmpty())
        throw AtomicWriteError("the private temporary folder cannot be created");
    try {
        writeFileAtomically(m_path, bytes, privateFileMode);
    } catch (...) {
        m_path.clear();
        throw;
    }
}

PairedImage::~PairedImage()
{
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}

} // namespace qm
