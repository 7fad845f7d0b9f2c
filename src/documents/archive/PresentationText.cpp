// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a PowerPoint package, slide by slide in the order of the
// presentation's slide list, each slide's speaker notes after its own lines.
// The list is resolved strictly: an entry that cannot be followed, or that
// names a slide already read, makes the presentation damaged rather than
// giving a reordered or partial text.
#include "documents/archive/PackageReaders.h"

#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/archive/ZipArchive.h"
#include "documents/xml/DocumentXmlRules.h"

#include <QFileInfo>

namespace qm::DocumentArchiveExtractor {

using DocumentExtractor::Error;

namespace {

Error unresolvedSlide()
{
    return Error::corrupt(QStringLiteral("presentation has an unresolved or duplicate slide relationship"));
}

QStringList paragraphLines(const XmlDocument& document)
{
    static const QSet<QString> text{QStringLiteral("t")};
    static const QSet<QString> breaks{QStringLiteral("br")};
    QStringList lines;
    for (xmlNodePtr paragraph : elementsNamed(QStringLiteral("p"), document.node())) {
        const QString line = normalizeText(collectText(paragraph, text, breaks, paragraph));
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

// The relationship id of a slide-list entry: its first prefixed attribute
// whose local name is "id" (the plain id is the slide's number, not a link).
QString slideRelationshipId(const xmlNode* entry)
{
    for (const xmlAttr* attribute = entry->properties; attribute; attribute = attribute->next) {
        const QString written = QString::fromUtf8(reinterpret_cast<const char*>(attribute->name));
        const bool prefixed = (attribute->ns && attribute->ns->prefix) || written.contains(u':');
        if (!prefixed || localName(reinterpret_cast<const xmlNode*>(attribute)) != u"id")
            continue;
        // Read this attribute's own value: the plain id may share its local name.
        QString own;
        for (const xmlNode* child = attribute->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE && child->content)
                own += QString::fromUtf8(reinterpret_cast<const char*>(child->content));
        }
        if (own.isEmpty())
            throw unresolvedSlide();
        return own;
    }
    throw unresolvedSlide();
}

void removeSlideNumber(const XmlDocument& notes)
{
    for (xmlNodePtr shape : elementsNamed(QStringLiteral("sp"), notes.node())) {
        for (xmlNodePtr placeholder : elementsNamed(QStringLiteral("ph"), shape)) {
            if (attributeNamed(QStringLiteral("type"), placeholder) == u"sldNum") {
                xmlUnlinkNode(shape);
                xmlFreeNode(shape);
                break;
            }
        }
    }
}

std::optional<QString> notesText(const QString& slide, const QString& path, const ArchiveIndex& index,
                                 std::stop_token token)
{
    QList<PackageRelationship> notes;
    for (const PackageRelationship& relationship : readRelationships(slide, path, index, token)) {
        if (relationship.type.endsWith(u"/notesSlide"))
            notes.append(relationship);
    }
    if (notes.size() > 1)
        throw Error::corrupt(QStringLiteral("slide has multiple speaker-note relationships: ") + slide);
    if (notes.isEmpty())
        return std::nullopt;
    if (!notes.first().target)
        throw Error::corrupt(QStringLiteral("external speaker notes cannot be read offline"));
    const QString part = *notes.first().target;
    const XmlDocument document = parseXML(extractEntry(part, path, index, token), part);
    removeSlideNumber(document);
    const QString text = paragraphLines(document).join(u'\n');
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

QString extractPresentationText(const QString& path, std::stop_token token)
{
    validatePackage(path, QFileInfo(path).suffix(), token);
    const ArchiveIndex index = openArchive(path, token);
    const QString presentationPart = QStringLiteral("ppt/presentation.xml");
    const XmlDocument presentation = parseXML(extractEntry(presentationPart, path, index, token), presentationPart);
    const QList<PackageRelationship> relationships = readRelationships(presentationPart, path, index, token);
    const QList<xmlNodePtr> slideList = elementsNamed(QStringLiteral("sldId"), presentation.node());
    QSet<QString> read;
    QStringList blocks;
    int position = 0;
    for (xmlNodePtr entry : slideList) {
        throwIfCancelled(token);
        ++position;
        const QString id = slideRelationshipId(entry);
        const auto link = std::find_if(relationships.cbegin(), relationships.cend(), [&](const PackageRelationship& r) {
            return r.id == id && r.type.endsWith(u"/slide");
        });
        if (link == relationships.cend() || !link->target || read.contains(*link->target))
            throw unresolvedSlide();
        const QString slide = *link->target;
        read.insert(slide);
        QStringList lines = paragraphLines(parseXML(extractEntry(slide, path, index, token), slide));
        if (const std::optional<QString> notes = notesText(slide, path, index, token))
            lines.append(QStringLiteral("[Speaker notes]\n") + *notes);
        if (!lines.isEmpty())
            blocks.append(QStringLiteral("[Slide %1]\n").arg(position) + lines.join(u'\n'));
    }
    if (slideList.isEmpty()) {
        for (const QString& name : index.entryNames) {
            if (name.startsWith(u"ppt/slides/") && name.endsWith(u".xml"))
                throw Error::corrupt(QStringLiteral("presentation is missing its slide order"));
        }
    }
    return finishText(blocks.join(QStringLiteral("\n\n")), path);
}

} // namespace qm::DocumentArchiveExtractor
