// SPDX-License-Identifier: GPL-3.0-or-later
// The readers that need only the shared XML rules: OpenDocument content, FB2
// books (also one inside a ZIP archive) and single XML files.
#include "documents/archive/PackageReaders.h"
#include "base/BoundedRead.h"

#include "documents/DocumentExtractorError.h"
#include "documents/archive/ZipArchive.h"
#include "documents/xml/BlockTextCollector.h"
#include "documents/xml/DocumentXmlRules.h"
#include "documents/xml/LeafTextCollector.h"
#include "documents/xml/XmlStream.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <memory>

namespace qm::DocumentArchiveExtractor {

using DocumentExtractor::Error;

namespace {

constexpr qint64 maximumXmlFileBytes = 134'217'728;
constexpr qsizetype encryptionTestBytes = 2'000'000;

bool isZippedBookCandidate(const QString& name)
{
    const QStringList pieces = name.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.contains(QStringLiteral("__MACOSX")) || pieces.last().startsWith(u"._"))
        return false;
    const qsizetype dot = pieces.last().lastIndexOf(u'.');
    return dot >= 0 && pieces.last().mid(dot + 1).toLower() == u"fb2";
}

} // namespace

QString extractOpenDocumentText(const QByteArray& content, const QString& path, std::stop_token token)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString head = decoder.decode(QByteArrayView(content).first(std::min(content.size(), encryptionTestBytes)));
    if (!decoder.hasError() && head.toLower().contains(u"encryption-data"))
        throw Error::passwordProtected(QStringLiteral("password-protected OpenDocument files are not supported"));
    BlockTextCollector blocks({QStringLiteral("p"), QStringLiteral("h")},
                              {QStringLiteral("line-break"), QStringLiteral("tab")}, true);
    streamXML(content, QFileInfo(path).fileName(), blocks, token);
    return finishText(blocks.text(), path);
}

namespace {

// Notes whether the first element is the book's root; the blocks go on to
// the collector.
class FictionBookReader : public BlockTextCollector {
public:
    FictionBookReader()
        : BlockTextCollector({QStringLiteral("p"), QStringLiteral("subtitle"), QStringLiteral("v"),
                              QStringLiteral("text-author")},
                             {QStringLiteral("empty-line")})
    {
    }

    void startElement(const QString& localName, const AttributeLookup& attribute) override
    {
        if (!m_rootSeen) {
            m_rootSeen = true;
            m_isBook = localName == u"FictionBook";
        }
        BlockTextCollector::startElement(localName, attribute);
    }

    bool isBook() const { return m_isBook; }

private:
    bool m_rootSeen = false;
    bool m_isBook = false;
};

} // namespace

QString extractFB2Text(const QByteArray& book, const QString& path, std::stop_token token)
{
    FictionBookReader reader;
    streamXML(book, QFileInfo(path).fileName(), reader, token);
    if (!reader.isBook())
        throw Error::corrupt(QStringLiteral("FB2 is missing its FictionBook root"));
    return finishText(reader.text(), path);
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
    return extractFB2Text(extractEntry(candidates.first(), path, index, token), path, token);
}

QString extractXMLFileText(const QString& path, const QString& extension, std::stop_token token)
{
    QString failure;
    const std::unique_ptr<QFile> opened = openRegularFile(path, FinalLink::follow, &failure);
    if (!opened)
        throw Error::readFailed(failure);
    QFile& file = *opened;
    if (file.size() > maximumXmlFileBytes)
        throw Error::tooLarge(QStringLiteral("XML document exceeds 128 MB"));
    const QByteArray bytes = file.read(maximumXmlFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw Error::readFailed(file.errorString());
    if (bytes.size() > maximumXmlFileBytes)
        throw Error::tooLarge(QStringLiteral("XML document exceeds 128 MB"));
    if (extension == u"fb2")
        return extractFB2Text(bytes, path, token);
    if (extension == u"fodt" || extension == u"fods" || extension == u"fodp")
        return extractOpenDocumentText(bytes, path, token);
    LeafTextCollector leaves;
    streamXML(bytes, QFileInfo(path).fileName(), leaves, token);
    return finishText(leaves.text(), path);
}

} // namespace qm::DocumentArchiveExtractor
