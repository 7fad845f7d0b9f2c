// SPDX-License-Identifier: GPL-3.0-or-later
// The EPUB path of the research import: the container names the package, the
// package's manifest lists the files and its spine gives the reading order;
// every chapter becomes one section, then the text supplements outside the
// spine. Every member comes through the checked archive reader and the XML
// guard, every path through the reference guard.
#include "research/import/ResearchDocumentImporter.h"

#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/archive/PackageReaders.h"
#include "documents/archive/ZipArchive.h"
#include "documents/xml/DocumentXmlRules.h"
#include "research/import/ResearchEpubDom.h"
#include "research/import/ResearchEpubXml.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace qm::ResearchDocumentImporter {

namespace {

using DocumentExtractor::Error;

struct ManifestItem {
    QString id;
    QString path;
    QString mediaType;
    bool isNavigation = false;
};

bool isChapterType(const QString& mediaType)
{
    return mediaType == u"application/xhtml+xml" || mediaType == u"text/html";
}

bool hasScheme(const QString& path)
{
    return uriSchemePattern().match(path).hasMatch();
}

class EpubBook {
public:
    EpubBook(const QString& path, const std::stop_token& token)
        : m_path(path), m_token(token), m_index(DocumentArchiveExtractor::checkEPUBEncryption(path, token))
    {
    }

    XmlDocument load(const QString& member) const
    {
        return loadEPUBXML(DocumentArchiveExtractor::extractEntry(member, m_path, m_index, m_token), member);
    }

    const QStringList& memberNames() const { return m_index.entryNames; }

private:
    QString m_path;
    std::stop_token m_token;
    DocumentArchiveExtractor::ArchiveIndex m_index;
};

xmlNodePtr rootElement(const XmlDocument& document)
{
    return xmlDocGetRootElement(document.get());
}

struct PackageChoice {
    QString path;
    bool multipleRenditions = false;
};

PackageChoice packagePath(const EpubBook& book)
{
    const XmlDocument container = book.load(QStringLiteral("META-INF/container.xml"));
    const QList<xmlNodePtr> rootfiles = descendantElements(QStringLiteral("rootfile"), container.node());
    const Error missing = Error::corrupt(QStringLiteral("EPUB container has no package rootfile"));
    if (rootfiles.isEmpty())
        throw missing;
    xmlNodePtr chosen = rootfiles.first();
    for (xmlNodePtr rootfile : rootfiles) {
        if (attributeValue(QStringLiteral("media-type"), rootfile) == u"application/oebps-package+xml") {
            chosen = rootfile;
            break;
        }
    }
    const std::optional<QString> fullPath = attributeValue(QStringLiteral("full-path"), chosen);
    if (!fullPath)
        throw missing;
    return {resolveEPUBReference(*fullPath, QString()), rootfiles.size() > 1};
}

QList<ManifestItem> manifestItems(xmlNodePtr manifest, const QString& baseFolder)
{
    QList<ManifestItem> items;
    QSet<QString> ids;
    for (xmlNodePtr element : childElements(QStringLiteral("item"), manifest)) {
        const QString id = attributeValue(QStringLiteral("id"), element).value_or(QString());
        const QString href = attributeValue(QStringLiteral("href"), element).value_or(QString());
        const QString mediaType = attributeValue(QStringLiteral("media-type"), element).value_or(QString());
        if (id.isEmpty() || href.isEmpty() || mediaType.isEmpty() || ids.contains(id))
            throw Error::corrupt(QStringLiteral("EPUB has an invalid or duplicate manifest item"));
        ids.insert(id);
        const QStringList properties = attributeValue(QStringLiteral("properties"), element)
                                           .value_or(QString())
                                           .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        items.append({id, hasScheme(href) ? href : resolveEPUBReference(href, baseFolder), mediaType.toLower(),
            properties.contains(QStringLiteral("nav"))});
    }
    return items;
}

QList<ManifestItem> spineItems(xmlNodePtr spine, const QHash<QString, ManifestItem>& byId)
{
    const QList<xmlNodePtr> references = childElements(QStringLiteral("itemref"), spine);
    if (references.isEmpty())
        throw Error::corrupt(QStringLiteral("EPUB spine is empty"));
    QList<ManifestItem> items;
    for (xmlNodePtr reference : references) {
        const std::optional<QString> idref = attributeValue(QStringLiteral("idref"), reference);
        if (!idref || !byId.contains(*idref))
            throw Error::corrupt(QStringLiteral("EPUB spine references a missing manifest item"));
        const ManifestItem& item = byId[*idref];
        if (!isChapterType(item.mediaType) || hasScheme(item.path))
            throw Error::unsupportedWithReason(QStringLiteral("epub"),
                QStringLiteral("spine item ") + item.path + QStringLiteral(" is not a local XHTML/HTML chapter"));
        items.append(item);
    }
    return items;
}

ResearchBibliography bibliographyOf(xmlNodePtr root)
{
    const QList<xmlNodePtr> metadata = childElements(QStringLiteral("metadata"), root);
    if (metadata.isEmpty())
        return {};
    xmlNodePtr element = metadata.first();
    ResearchBibliography bibliography;
    bibliography.title = metadataText(QStringLiteral("title"), element);
    bibliography.author = metadataText(QStringLiteral("creator"), element);
    QStringList publication;
    for (const QString& name : {QStringLiteral("publisher"), QStringLiteral("date")}) {
        const QString value = metadataText(name, element);
        if (!value.isEmpty())
            publication.append(value);
    }
    bibliography.publication = publication.join(QStringLiteral(" \u2014 "));
    bibliography.language = metadataText(QStringLiteral("language"), element);
    return bibliography;
}

qsizetype unmanifestedHtmlCount(const QStringList& memberNames, const QList<ManifestItem>& items)
{
    QSet<QString> manifested;
    for (const ManifestItem& item : items)
        manifested.insert(item.path.normalized(QString::NormalizationForm_C));
    static const QSet<QString> htmlExtensions{u"xhtml"_qs, u"html"_qs, u"htm"_qs};
    qsizetype count = 0;
    for (const QString& name : memberNames) {
        if (htmlExtensions.contains(QFileInfo(name).suffix().toLower())
            && !manifested.contains(name.normalized(QString::NormalizationForm_C)))
            ++count;
    }
    return count;
}

void appendChapter(Content& content, const EpubBook& book, const ManifestItem& item, qsizetype position,
    qsizetype spineLength, const std::stop_token& token)
{
    throwIfCancelled(token);
    if (hasScheme(item.path))
        throw Error::unsupportedWithReason(QStringLiteral("epub"),
            QStringLiteral("external text supplement ") + item.path + QStringLiteral(" cannot be imported offline"));
    const XmlDocument document = book.load(item.path);
    const QList<xmlNodePtr> bodies = descendantElements(QStringLiteral("body"), document.node());
    if (bodies.isEmpty())
        throw Error::corrupt(QStringLiteral("EPUB chapter ") + item.path + QStringLiteral(" has no readable XHTML body"));
    xmlNodePtr body = bodies.first();
    const QString text = normalizeEPUBText(xhtmlBlockText(body, token));
    QString title = firstHeadingText(body, token);
    if (title.isEmpty()) {
        const QList<xmlNodePtr> titles = descendantElements(QStringLiteral("title"), document.node());
        if (!titles.isEmpty())
            title = normalizeEPUBText(DocumentArchiveExtractor::stringValue(titles.first()));
    }
    if (title.isEmpty())
        title = QStringLiteral("Chapter ") + QString::number(position + 1);
    if (position >= spineLength)
        title = QStringLiteral("Supplement: ") + title;
    content.appendSection(text, title, std::nullopt, item.path);
    if (text.isEmpty())
        content.warnings.append(item.path + QStringLiteral(" contains no extracted text. Its section is retained; "
                                                           "image-only content is not OCR processed in EPUB."));
    else if (!descendantElements(QStringLiteral("img"), body).isEmpty()
             || !descendantElements(QStringLiteral("svg"), body).isEmpty())
        content.warnings.append(item.path + QStringLiteral(" contains illustrations. Captions in the text were "
                                                           "retained; text embedded in images is not OCR processed "
                                                           "in EPUB."));
}

} // namespace

Content importEPUB(const QString& path, std::stop_token token)
{
    throwIfCancelled(token);
    const EpubBook book(path, token);
    Content content;
    content.note = QStringLiteral("EPUB chapters follow the declared OPF spine, including auxiliary spine items. "
                                  "Section offsets address the saved text; EPUB pages vary by reader. Manifested "
                                  "text supplements follow in manifest order.");
    const PackageChoice package = packagePath(book);
    const XmlDocument opf = book.load(package.path);
    xmlNodePtr root = rootElement(opf);
    const QList<xmlNodePtr> manifests = childElements(QStringLiteral("manifest"), root);
    const QList<xmlNodePtr> spines = childElements(QStringLiteral("spine"), root);
    if (!root || xmlLocalName(root) != u"package" || manifests.isEmpty() || spines.isEmpty())
        throw Error::corrupt(QStringLiteral("EPUB package is missing its manifest or spine"));
    const qsizetype slash = package.path.lastIndexOf(u'/');
    const QString baseFolder = slash < 0 ? QString() : package.path.left(slash);

    const QList<ManifestItem> items = manifestItems(manifests.first(), baseFolder);
    QHash<QString, ManifestItem> byId;
    for (const ManifestItem& item : items)
        byId.insert(item.id, item);
    const QList<ManifestItem> spine = spineItems(spines.first(), byId);
    QSet<QString> spineIds;
    for (const ManifestItem& item : spine)
        spineIds.insert(item.id);
    QList<ManifestItem> supplements;
    qsizetype navigationOutside = 0;
    for (const ManifestItem& item : items) {
        if (spineIds.contains(item.id))
            continue;
        if (item.isNavigation)
            ++navigationOutside;
        else if (isChapterType(item.mediaType))
            supplements.append(item);
    }
    content.bibliography = bibliographyOf(root);

    if (package.multipleRenditions)
        content.warnings.append(QStringLiteral("EPUB has multiple renditions; the first OPF rendition was imported."));
    if (!supplements.isEmpty())
        content.warnings.append(QString::number(supplements.size())
                                + QStringLiteral(" non-spine text supplements were appended in manifest order after "
                                                 "the book body (for example, separate notes)."));
    if (navigationOutside > 0)
        content.warnings.append(QString::number(navigationOutside)
                                + QStringLiteral(" EPUB navigation document(s) outside the spine were excluded as "
                                                 "structural navigation."));
    if (const qsizetype unmanifested = unmanifestedHtmlCount(book.memberNames(), items); unmanifested > 0)
        content.warnings.append(QString::number(unmanifested)
                                + QStringLiteral(" unmanifested HTML file(s) were not imported; inspect the "
                                                 "original if they contain additional material."));

    const QList<ManifestItem> order = spine + supplements;
    for (qsizetype i = 0; i < order.size(); ++i)
        appendChapter(content, book, order[i], i, spine.size(), token);
    return content;
}

} // namespace qm::ResearchDocumentImporter
