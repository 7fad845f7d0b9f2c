// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentArchiveExtractor.h"

#include "documents/DocumentExtractorError.h"
#include "documents/archive/PackageReaders.h"
#include "documents/archive/ZipArchive.h"

#include <QFileInfo>

namespace qm::DocumentArchiveExtractor {

const QSet<QString>& wordExtensions()
{
    static const QSet<QString> set{QStringLiteral("docx"), QStringLiteral("docm"), QStringLiteral("dotx"),
                                   QStringLiteral("dotm")};
    return set;
}

const QSet<QString>& spreadsheetExtensions()
{
    static const QSet<QString> set{QStringLiteral("xlsx"), QStringLiteral("xlsm"), QStringLiteral("xltx"),
                                   QStringLiteral("xltm"), QStringLiteral("ods")};
    return set;
}

const QSet<QString>& presentationExtensions()
{
    static const QSet<QString> set{QStringLiteral("pptx"), QStringLiteral("pptm"), QStringLiteral("potx"),
                                   QStringLiteral("potm"), QStringLiteral("ppsx"), QStringLiteral("ppsm"),
                                   QStringLiteral("odp")};
    return set;
}

const QSet<QString>& xmlDocumentExtensions()
{
    static const QSet<QString> set{QStringLiteral("fb2"), QStringLiteral("fodt"), QStringLiteral("fods"),
                                   QStringLiteral("fodp"), QStringLiteral("xml")};
    return set;
}

const QSet<QString>& packageExtensions()
{
    static const QSet<QString> set = [] {
        QSet<QString> all = wordExtensions();
        all.unite(spreadsheetExtensions()).unite(presentationExtensions());
        all << QStringLiteral("odt") << QStringLiteral("zip");
        return all;
    }();
    return set;
}

QString extractText(const QString& path, const QString& extension, std::stop_token token)
{
    const QString kind = extension.toLower();
    if (wordExtensions().contains(kind))
        return extractWordText(path, token);
    if (kind == u"odt" || kind == u"ods" || kind == u"odp") {
        validatePackage(path, QFileInfo(path).suffix(), token);
        const ArchiveIndex index = openArchive(path, token);
        return extractOpenDocumentText(extractEntry(QStringLiteral("content.xml"), path, index, token), path, token);
    }
    if (spreadsheetExtensions().contains(kind))
        return extractSpreadsheetText(path, token);
    if (presentationExtensions().contains(kind))
        return extractPresentationText(path, token);
    if (kind == u"zip")
        return extractZippedFB2Text(path, token);
    if (xmlDocumentExtensions().contains(kind))
        return extractXMLFileText(path, kind, token);
    throw DocumentExtractor::Error::unsupported(extension);
}

} // namespace qm::DocumentArchiveExtractor
