// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a package is what its extension promises, and whether its content
// is locked. Nothing is decrypted: a locked document is refused plainly.
#include "documents/archive/PackageReaders.h"

#include "documents/DocumentArchiveExtractor.h"
#include "documents/DocumentExtractorError.h"
#include "documents/archive/ZipArchive.h"
#include "documents/xml/DocumentXmlRules.h"

#include <QStringDecoder>

namespace qm::DocumentArchiveExtractor {

using DocumentExtractor::Error;

namespace {

struct RequiredPart {
    QString entry;
    QString missing;
};

std::optional<RequiredPart> requiredPart(const QString& extension)
{
    if (wordExtensions().contains(extension))
        return RequiredPart{QStringLiteral("word/document.xml"), QStringLiteral("Word package is missing word/document.xml")};
    if (extension == u"odt" || extension == u"ods" || extension == u"odp")
        return RequiredPart{QStringLiteral("content.xml"), QStringLiteral("OpenDocument package is missing content.xml")};
    if (spreadsheetExtensions().contains(extension))
        return RequiredPart{QStringLiteral("xl/workbook.xml"), QStringLiteral("Excel package is missing xl/workbook.xml")};
    if (presentationExtensions().contains(extension))
        return RequiredPart{QStringLiteral("ppt/presentation.xml"),
                            QStringLiteral("PowerPoint package is missing ppt/presentation.xml")};
    return std::nullopt;
}

bool isFontResource(const QString& resource)
{
    return resource.endsWith(u".otf") || resource.endsWith(u".ttf") || resource.endsWith(u".woff")
           || resource.endsWith(u".woff2");
}

// The IDPF font obfuscation ("http://www.idpf.org/2008/embedding") without its
// scheme and web prefix, and Adobe's ("http://ns.adobe.com/pdf/enc#RC") without
// its scheme.
bool isFontObfuscation(const QString& algorithm)
{
    return algorithm.contains(u"idpf.org/2008/embedding") || algorithm.contains(u"ns.adobe.com/pdf/enc#rc");
}

QString firstAttribute(xmlNodePtr within, const QString& element, const QString& attribute)
{
    const QList<xmlNodePtr> found = elementsNamed(element, within);
    if (found.isEmpty())
        return {};
    return attributeNamed(attribute, found.first()).value_or(QString()).toLower();
}

} // namespace

void validatePackage(const QString& path, const QString& extension, std::stop_token token)
{
    const ArchiveIndex index = openArchive(path, token);
    const QString kind = extension.toLower();
    if (const std::optional<RequiredPart> required = requiredPart(kind);
        required && !index.entryNames.contains(required->entry))
        throw Error::corrupt(required->missing);
    const bool openDocument = kind == u"odt" || kind == u"ods" || kind == u"odp";
    const QString manifest = QStringLiteral("META-INF/manifest.xml");
    if (!openDocument || !index.entryNames.contains(manifest))
        return;
    const QByteArray bytes = extractEntry(manifest, path, index, token);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (!decoder.hasError() && text.toLower().contains(u"encryption-data"))
        throw Error::passwordProtected(QStringLiteral("password-protected OpenDocument files are not supported"));
}

ArchiveIndex checkEPUBEncryption(const QString& path, std::stop_token token)
{
    ArchiveIndex index = openArchive(path, token);
    if (!index.entryNames.contains(QStringLiteral("META-INF/container.xml")))
        throw Error::corrupt(QStringLiteral("EPUB is missing META-INF/container.xml"));
    const QString list = QStringLiteral("META-INF/encryption.xml");
    if (!index.entryNames.contains(list))
        return index;
    const QByteArray bytes = extractEntry(list, path, index, token);
    const XmlDocument document = parseXML(bytes, QStringLiteral("EPUB encryption.xml"));
    for (xmlNodePtr encrypted : elementsNamed(QStringLiteral("EncryptedData"), document.node())) {
        const QString algorithm = firstAttribute(encrypted, QStringLiteral("EncryptionMethod"), QStringLiteral("Algorithm"));
        const QString resource = firstAttribute(encrypted, QStringLiteral("CipherReference"), QStringLiteral("URI"));
        if (isFontResource(resource) && isFontObfuscation(algorithm))
            continue;
        throw Error::drmProtected(QStringLiteral("encrypted EPUB content cannot be translated locally (")
                                  + (resource.isEmpty() ? QStringLiteral("unknown resource") : resource)
                                  + QStringLiteral(")"));
    }
    return index;
}

} // namespace qm::DocumentArchiveExtractor
