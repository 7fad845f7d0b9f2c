// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pdf/InMemoryPdfDocument.h"

namespace qm {

namespace {

class InMemoryResources final : public PdfResourceDictionary {
public:
    InMemoryResources(const QHash<int, InMemoryPdfDocument::Dictionary>& all, int number)
        : m_all(all), m_dictionary(all.value(number))
    {
    }
    bool hasXObjects() const override { return m_dictionary.hasXObjects; }
    int xObjectCount() const override { return int(m_dictionary.xObjects.size()); }
    QByteArray xObjectSubtype(int index) const override { return m_dictionary.xObjects.at(index).subtype; }
    std::unique_ptr<PdfResourceDictionary> xObjectResources(int index) const override
    {
        const int number = m_dictionary.xObjects.at(index).resources;
        if (number < 0 || !m_all.contains(number))
            return nullptr;
        return std::make_unique<InMemoryResources>(m_all, number);
    }

private:
    const QHash<int, InMemoryPdfDocument::Dictionary>& m_all;
    InMemoryPdfDocument::Dictionary m_dictionary;
};

class InMemoryPage final : public PdfPage {
public:
    InMemoryPage(const InMemoryPdfDocument::Page& page, const QHash<int, InMemoryPdfDocument::Dictionary>& all,
                 std::shared_ptr<std::atomic<int>> rendered)
        : m_page(page), m_all(all), m_rendered(std::move(rendered))
    {
    }
    std::optional<QString> text() const override { return m_page.text; }
    PdfRect mediaBox() const override { return m_page.mediaBox; }
    std::unique_ptr<PdfResourceDictionary> resources() const override
    {
        if (m_page.resources < 0 || !m_all.contains(m_page.resources))
            return nullptr;
        return std::make_unique<InMemoryResources>(m_all, m_page.resources);
    }
    QImage render(double, int width, int height) const override
    {
        ++*m_rendered;
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }

private:
    InMemoryPdfDocument::Page m_page;
    const QHash<int, InMemoryPdfDocument::Dictionary>& m_all;
    std::shared_ptr<std::atomic<int>> m_rendered;
};

} // namespace

std::unique_ptr<PdfPage> InMemoryPdfDocument::page(int index) const
{
    ++m_pagesRead;
    if (index < 0 || index >= pages.size() || !pages.at(index).readable)
        return nullptr;
    return std::make_unique<InMemoryPage>(pages.at(index), dictionaries, m_pagesRendered);
}

} // namespace qm
