// SPDX-License-Identifier: GPL-3.0-or-later
// The readers that need only the shared XML rules: OpenDocument content, FB2
// books (also one inside a ZIP archive) and single XML files.
#include "documents/archive/PackageReaders.h"

#include "documents/DocumentExtractorError.h"
#include "documents/archive/ZipArchive.h"
#include "documents/xml/DocumentXmlRules.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace qm::DocumentArchiveExtractor {

using DocumentExtractor::Error;

namespace {

constexpr qint64 maximumXmlFileBytes = 134'217'728;
constexpr qsizetype encryptionTestBytes = 2'000'000;

QString joinedBlocks(const QList<xmlNodePtr>& elements, const std::function<std::optional<QString>(xmlNodePtr)>& text)
{
    QStringList lines;
    for (xmlNodePtr element : elements) {
        const std::optional<QString> line = text(element);
        if (line && !line->isEmpty())
            lines.append(*line);
    }
    return lines.join(u'\n');
}

bool hasParagraphInside(xmlNodePtr cell)
{
    for (xmlNodePtr element : allElements(cell)) {
        if (element != cell && (localName(element) == u"p" || localName(element) == u"h"))
            return true;
    }
    return false;
}

bool isZippedBookCandidate(const QString& name)
{
    const QStringList pieces = name.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.contains(QStringLiteral("__MACOSX")) || pieces.last().startsWith(u"._"))
        return false;
    const qsizetype dot = pieces.last().lastIndexOf(u'.');
    return dot >= 0 && pieces.last().mid(dot + 1).toLower() == u"fb2";
}

} // namespace

std::optional<QString> openDocumentBlockText(xmlNodePtr element)
{
    const QString name = localName(element);
    if (name == u"p" || name == u"h") {
        static const QSet<QString> breaks{QStringLiteral("line-break"), QStringLiteral("tab")};
        return normalizeText(collectText(element, std::nullopt, breaks, element));
    }
    if (name != u"table-cell" || hasParagraphInside(element))
        return std::nullopt;
    for (const char* attribute : {"string-value", "value", "date-value", "time-value", "boolean-value"}) {
        if (const std::optional<QString> value = attributeNamed(QString::fromLatin1(attribute), element))
            return normalizeText(*value);
    }
    return std::nullopt;
}

QString extractOpenDocumentText(const QByteArray& content, const QString& path)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString head = decoder.decode(QByteArrayView(content).first(std::min(content.size(), encryptionTestBytes)));
    if (!decoder.hasError() && head.toLower().contains(u"encryption-data"))
        throw Error::passwordProtected(QStringLiteral("password-protected OpenDocument files are not supported"));
    const XmlDocument document = parseXML(content, QFileInfo(path).fileName());
    return finishText(joinedBlocks(allElements(document.node()), openDocumentBlockText), path);
}

QString extractFB2Text(const QByteArray& book, const QString& path)
{
    const XmlDocument document = parseXML(book, QFileInfo(path).fileName());
    const xmlNode* root = xmlDocGetRootElement(document.get());
    if (!root || localName(root) != u"FictionBook")
        throw Error::corrupt(QStringLiteral("FB2 is missing its FictionBook root"));
    static const QSet<QString> blocks{QStringLiteral("p"), QStringLiteral("subtitle"), QStringLiteral("v"),
                                      QStringLiteral("text-author")};
    QList<xmlNodePtr> elements;
    for (xmlNodePtr element : allElements(document.node())) {
        if (blocks.contains(localName(element)))
            elements.append(element);
    }
    static const QSet<QString> breaks{QStringLiteral("empty-line")};
    const QString text = joinedBlocks(elements, [](xmlNodePtr element) -> std::optional<QString> {
        return normalizeText(collectText(element, std::nullopt, breaks, element));
    });
    return finishText(text, path);
}

QString extractZippedFB2Text(const QString& path, std::stop_token token)
{
    const ArchiveIndex index = openArchive(path, token);
    QStringList candidates;
    for (const QString& name : index.entryNames) {
        if (isZippedBookCandidate(name))
            candidates.append(name);
    }
    if (candidates.isEmpty())
        throw Error::unsupportedWithReason(
            QStringLiteral("zip"), QStringLiteral("this ZIP contains no FB2 book; extract it and choose a supported document"));
    if (candidates.size() > 1)
        throw Error::unsupportedWithReason(
            QStringLiteral("zip"),
            QStringLiteral("this ZIP contains several FB2 books; extract it and import each book separately"));
    return extractFB2Text(extractEntry(candidates.first(), path, index, token), path);
}

QString extractXMLFileText(const QString& path, const QString& extension)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error::readFailed(file.errorString());
    if (file.size() > maximumXmlFileBytes)
        throw Error::tooLarge(QStringLiteral("XML document exceeds 128 MB"));
    const QByteArray bytes = file.read(maximumXmlFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw Error::readFailed(file.errorString());
    if (bytes.size() > maximumXmlFileBytes)
        throw Error::tooLarge(QStringLiteral("XML document exceeds 128 MB"));
    if (extension == u"fb2")
        return extractFB2Text(bytes, path);
    if (extension == u"fodt" || extension == u"fods" || extension == u"fodp")
        return extractOpenDocumentText(bytes, path);
    const XmlDocument document = parseXML(bytes, QFileInfo(path).fileName());
    QList<xmlNodePtr> leaves;
    for (xmlNodePtr element : allElements(document.node())) {
        bool leaf = true;
        for (xmlNodePtr child = element->children; child && leaf; child = child->next)
            leaf = child->type != XML_ELEMENT_NODE;
        if (leaf)
            leaves.append(element);
    }
    const QString text = joinedBlocks(leaves, [](xmlNodePtr element) -> std::optional<QString> {
        if (!element->children)
            return std::nullopt;
        return normalizeText(collectText(element, std::nullopt, {}, nullptr));
    });
    return finishText(text, path);
}

} // namespace qm::DocumentArchiveExtractor
