// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentExtractor.h"

#include "base/CancellationError.h"
#include "documents/DocumentArchiveExtractor.h"
#include "documents/ReadWhileWaiting.h"
#include "documents/archive/EpubText.h"
#include "documents/SubtitleImport.h"
#include "documents/TextDecoding.h"
#include "documents/convert/TextConverter.h"
#include "documents/pdf/PdfTextExtraction.h"
#include "platform/pdf/PdfDocument.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

#include <algorithm>

namespace qm::DocumentExtractor {

namespace {

QSet<QString> setOf(std::initializer_list<const char*> names)
{
    QSet<QString> set;
    for (const char* name : names)
        set.insert(QLatin1String(name));
    return set;
}

const QHash<QString, QString>& unsupportedReasons()
{
    static const QHash<QString, QString> reasons = [] {
        QHash<QString, QString> map;
        const auto add = [&map](std::initializer_list<const char*> extensions, const char* reason) {
            for (const char* extension : extensions)
                map.insert(QLatin1String(extension), QString::fromUtf8(reason));
        };
        add({"pages", "numbers", "key", "keynote"},
            "export it from the iWork app as DOCX, XLSX, PPTX, PDF, or plain text first");
        add({"xls", "xlsb", "ppt"}, "save the legacy Office file as XLSX or PPTX first");
        add({"mobi", "azw", "azw3"}, "Kindle formats may contain DRM; export a DRM-free EPUB first");
        add({"djvu"}, "export or OCR it as PDF first");
        add({"rar", "7z"}, "choose the document inside the archive instead");
        add({"sup", "idx", "stl", "scc"},
            "this subtitle format is binary or broadcast-specific; convert it to SRT or VTT first");
        return map;
    }();
    return reasons;
}

QString extensionOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

QString readSubtitleFile(const QString& path, const QString& extension, std::stop_token token)
{
    return SubtitleImport::parse(readTextFile(path), extension, token);
}

} // namespace

const QSet<QString>& plainTextExtensions()
{
    static const QSet<QString> set = setOf({"txt", "text", "md", "markdown", "mdown", "mkdn", "rst", "adoc",
                                            "asciidoc", "org", "tex", "json", "jsonl", "ndjson", "log", "yaml",
                                            "yml", "toml", "ini"});
    return set;
}

const QSet<QString>& subtitleTextExtensions()
{
    static const QSet<QString> set = setOf({"srt", "vtt"});
    return set;
}

const QSet<QString>& subtitleExtensions()
{
    static const QSet<QString> set = subtitleTextExtensions() + SubtitleImport::supportedExtensions();
    return set;
}

const QSet<QString>& delimitedTextExtensions()
{
    static const QSet<QString> set = setOf({"csv", "tsv"});
    return set;
}

const QSet<QString>& convertibleExtensions()
{
    static const QSet<QString> set = setOf({"rtf", "rtfd", "html", "htm", "xhtml", "webarchive", "doc", "wordml"});
    return set;
}

const QSet<QString>& supportedExtensions()
{
    static const QSet<QString> set = [] {
        QSet<QString> all = setOf({"epub", "pdf"});
        all.unite(plainTextExtensions())
            .unite(subtitleTextExtensions())
            .unite(SubtitleImport::supportedExtensions())
            .unite(delimitedTextExtensions())
            .unite(convertibleExtensions())
            .unite(DocumentArchiveExtractor::packageExtensions())
            .unite(DocumentArchiveExtractor::xmlDocumentExtensions());
        return all;
    }();
    return set;
}

const QSet<QString>& explainedUnsupportedExtensions()
{
    static const QSet<QString> set = [] {
        const QList<QString> keys = unsupportedReasons().keys();
        return QSet<QString>(keys.cbegin(), keys.cend());
    }();
    return set;
}

const QSet<QString>& recognizedExtensions()
{
    static const QSet<QString> set = supportedExtensions() + explainedUnsupportedExtensions();
    return set;
}

const QSet<QString>& packageDocumentExtensions()
{
    static const QSet<QString> set = setOf({"rtfd", "pages", "numbers", "key", "keynote"});
    return set;
}

QString unsupportedReason(const QString& extension)
{
    return unsupportedReasons().value(extension.toLower());
}

QList<QMimeType> contentTypes(const QSet<QString>& extensions)
{
    QStringList sorted(extensions.cbegin(), extensions.cend());
    std::sort(sorted.begin(), sorted.end());
    const QMimeDatabase database;
    QList<QMimeType> types;
    QSet<QString> seen;
    for (const QString& extension : std::as_const(sorted)) {
        const QMimeType type =
            database.mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
        // The database answers a name it does not know with the generic type.
        if (!type.isValid() || type.isDefault())
            continue;
        if (seen.contains(type.name()))
            continue;
        seen.insert(type.name());
        types.append(type);
    }
    return types;
}

const QList<QMimeType>& supportedContentTypes()
{
    static const QList<QMimeType> types = contentTypes(supportedExtensions());
    return types;
}

const QList<QMimeType>& recognizedContentTypes()
{
    static const QList<QMimeType> types = contentTypes(recognizedExtensions());
    return types;
}

QString extractText(const QString& path, std::stop_token token)
{
    throwIfCancelled(token);
    const QString extension = extensionOf(path);
    if (plainTextExtensions().contains(extension) || subtitleTextExtensions().contains(extension))
        return readTextFile(path);
    if (SubtitleImport::supportedExtensions().contains(extension))
        return readSubtitleFile(path, extension, token);
    if (extension == u"csv")
        return readDelimitedText(path, u',');
    if (extension == u"tsv")
        return readDelimitedText(path, u'\t');
    if (convertibleExtensions().contains(extension))
        return convertWithTextutil(path, token);
    if (DocumentArchiveExtractor::packageExtensions().contains(extension)
        || DocumentArchiveExtractor::xmlDocumentExtensions().contains(extension))
        return DocumentArchiveExtractor::extractText(path, extension, token);
    if (extension == u"epub")
        return DocumentArchiveExtractor::extractEPUBText(path, token);
    if (extension == u"pdf") {
        const std::unique_ptr<PdfDocument> document = openPDF(path, {}, token);
        return extractPDFTextLayer(*document, token);
    }
    if (explainedUnsupportedExtensions().contains(extension))
        throw Error::unsupportedWithReason(extension, unsupportedReason(extension));
    throw Error::unsupported(extension);
}

QString extract(const QString& path, WorkPool& readers, const PdfServices& pdf, std::stop_token token)
{
    // The read may outlive the wait: it keeps its own copy of the services.
    return readWhileWaiting<QString>(readers, std::move(token), [path, pdf](std::stop_token stop) {
        return extensionOf(path) == u"pdf" ? extractPDFWithRecognition(path, stop, pdf) : extractText(path, stop);
    });
}

} // namespace qm::DocumentExtractor
