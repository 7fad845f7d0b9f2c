// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPageSize>
#include <QString>
#include <QStringList>

namespace qm::test {

// PDF files a test writes for itself: born-digital pages through QPdfWriter,
// structures QPdfWriter cannot make (encryption, thousands of pages, nested
// form objects) through libqpdf.

// One page per text, drawn as real text.
void writeTextPdf(const QString& path, const QStringList& pageTexts, const QPageSize& size = QPageSize(QPageSize::Letter));
// One letter page per image, each drawn as an image covering the page, no text.
void writeScannedPdf(const QString& path, const QList<QImage>& pages);
// A letter page with an image and a short caption drawn as text under it.
void writePhotoPagePdf(const QString& path, const QImage& photo, const QString& caption);
// A copy of `source` that needs the password "secret" to open.
void writeLockedCopy(const QString& source, const QString& path);
// A copy of `source` that opens without a password but forbids copying its text.
void writeNoCopyCopy(const QString& source, const QString& path);
// `count` empty letter pages.
void writeEmptyPagesPdf(const QString& path, int count);
// One page whose image sits inside form objects nested `depth` deep (0: the
// page shows the image itself); with `cycle`, the innermost form lists itself
// instead of an image.
void writeNestedFormsPdf(const QString& path, int depth, bool cycle = false);

// One empty letter page whose content stream is `decodedBytes` spaces,
// compressed to a small fraction of that.
void writeInflatingPdf(const QString& path, qint64 decodedBytes);

// A letter page whose crop box is [100 100 512 692], with a black rectangle
// filling [50 100 200 200] in page units (its left part outside the crop box).
void writeCroppedPagePdf(const QString& path);

// A letter page at 144 pixels per inch with a title across the top and two
// columns of printed lines below (an empty line leaves a gap), as a scan of a
// printed page would look.
QImage twoColumnPage(const QString& title, const QStringList& left, const QStringList& right);
// A picture with no text: grey shapes.
QImage photo(int width, int height);

} // namespace qm::test
