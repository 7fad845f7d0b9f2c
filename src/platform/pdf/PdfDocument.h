// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>
#include <functional>

namespace qm {

// A rectangle in PDF page units, origin at the lower left.
struct PdfRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// A page's (or a form's) "Resources" dictionary, as far as the image search
// reads it: the entries of its "XObject" dictionary.
class PdfResourceDictionary {
public:
    virtual ~PdfResourceDictionary() = default;
    // Whether it holds an "XObject" dictionary at all.
    virtual bool hasXObjects() const = 0;
    virtual int xObjectCount() const = 0;
    // The "Subtype" name of entry `index` when the entry is a stream whose
    // dictionary has one ("Image", "Form" ...); empty otherwise.
    virtual QByteArray xObjectSubtype(int index) const = 0;
    // The "Resources" dictionary of entry `index`'s stream; null without one.
    virtual std::unique_ptr<PdfResourceDictionary> xObjectResources(int index) const = 0;
};

class PdfPage {
public:
    virtual ~PdfPage() = default;
    // The page's text layer; none when it has none.
    virtual std::optional<QString> text() const = 0;
    virtual PdfRect mediaBox() const = 0;
    // The page dictionary's own "Resources" dictionary; null without one.
    virtual std::unique_ptr<PdfResourceDictionary> resources() const = 0;
    // The "Resources" the page uses: its own, or the nearest one inherited
    // from the page tree; null without any.
    virtual std::unique_ptr<PdfResourceDictionary> inheritedResources() const { return resources(); }
    // The page drawn at `scale` pixels per page unit on an opaque white image
    // of width × height pixels whose origin is the media box's upper left;
    // a null image when it cannot be drawn.
    virtual QImage render(double scale, int width, int height) const = 0;
};

// An opened PDF file. Each document is used by one thread at a time.
class PdfDocument {
public:
    virtual ~PdfDocument() = default;
    // True while a password is needed to open it.
    virtual bool isLocked() const = 0;
    // False when its permissions forbid copying its text.
    virtual bool allowsCopying() const = 0;
    virtual int pageCount() const = 0;
    // Page `index` (from 0); null when it cannot be read.
    virtual std::unique_ptr<PdfPage> page(int index) const = 0;
    // The bytes of every page's content streams once their filters are
    // undone, each page counted (a stream shared by pages once per page),
    // counting stopped once past `limit` or once `stopRequested` (when given)
    // says so; none when the reader cannot tell. A function and not a
    // std::stop_token: the Poppler reader's file is compiled as C++17 where
    // clang 14 builds it (libqpdf's JSON.hh), and C++17 has no stop_token.
    virtual std::optional<qint64> decodedContentBytes(qint64 limit, const std::function<bool()>& stopRequested) const
    {
        (void)limit;
        (void)stopRequested;
        return std::nullopt;
    }
    // A text entry of the document information ("Title", "Author"); none
    // when it is missing or not a string.
    virtual std::optional<QString> information(const QString& key) const
    {
        (void)key;
        return std::nullopt;
    }
};

} // namespace qm
