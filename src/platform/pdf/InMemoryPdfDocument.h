// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QHash>
#include <QList>

#include <atomic>
#include <memory>

namespace qm {

// A PDF made of plain values, for tests: pages with a text layer, a media box
// and a resource tree whose dictionaries refer to each other by number (so
// nesting and cycles can be built); rendering gives a white image and counts.
class InMemoryPdfDocument final : public PdfDocument {
public:
    struct XObject {
        QByteArray subtype;          // empty: an entry that is no stream with a subtype
        int resources = -1;          // the number of the form's Resources dictionary, or -1
    };
    struct Dictionary {
        bool hasXObjects = true;
        QList<XObject> xObjects;
    };
    struct Page {
        std::optional<QString> text;
        PdfRect mediaBox{0, 0, 612, 792};
        int resources = -1;          // the number of the page's Resources dictionary, or -1
        bool readable = true;        // false: page(index) gives none
    };

    bool locked = false;
    bool copyingAllowed = true;
    QList<Page> pages;
    // A page count larger than `pages` (the missing ones unreadable), for limits.
    int declaredPageCount = -1;
    QHash<int, Dictionary> dictionaries;
    QHash<QString, QString> info; // document information entries

    std::optional<QString> information(const QString& key) const override
    {
        return info.contains(key) ? std::optional<QString>(info.value(key)) : std::nullopt;
    }

    bool isLocked() const override { return locked; }
    bool allowsCopying() const override { return copyingAllowed; }
    int pageCount() const override { return declaredPageCount >= 0 ? declaredPageCount : int(pages.size()); }
    std::unique_ptr<PdfPage> page(int index) const override;

    // How often any page was asked for, and rendered.
    int pagesRead() const { return m_pagesRead; }
    int pagesRendered() const { return *m_pagesRendered; }

private:
    mutable std::atomic<int> m_pagesRead{0};
    std::shared_ptr<std::atomic<int>> m_pagesRendered = std::make_shared<std::atomic<int>>(0);
};

} // namespace qm
