// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentRepacker.h"

#include "documents/SubtitleImport.h"
#include "documents/DocumentExtractor.h"
#include "base/AtomicFile.h"
#include "documents/repack/PdfTextWriter.h"
#include "documents/repack/TextFormatWriters.h"
#include "documents/repack/WebArchiveWriter.h"
#include "documents/repack/ZipWriter.h"

#include <QDir>
#include <QFileInfo>

namespace qm::DocumentRepacker {

const QStringList& writableFormats()
{
    static const QStringList formats{
        QStringLiteral("docx"), QStringLiteral("doc"),   QStringLiteral("rtf"),
        QStringLiteral("rtfd"), QStringLiteral("html"),  QStringLiteral("htm"),
        QStringLiteral("xhtml"), QStringLiteral("webarchive"), QStringLiteral("odt"),
        QStringLiteral("wordml"), QStringLiteral("epub"), QStringLiteral("pdf")};
    return formats;
}

bool supportsFormat(const QString& extension)
{
    const QString format = extension.toLower();
    return format != u"doc" && writableFormats().contains(format);
}

namespace {

void writeReplacing(const QString& output, const QByteArray& bytes)
{
    try {
        writeUserFileAtomically(output, bytes);
    } catch (const std::exception& failure) {
        throw Error::repackFailed(QStringLiteral("could not replace existing output ") + QFileInfo(output).fileName()
                                  + QStringLiteral(": ") + QString::fromUtf8(failure.what()));
    }
}

} // namespace

void repack(const QString& text, const QString& output)
{
    const QString format = QFileInfo(output).suffix().toLower();
    if (format == u"html" || format == u"htm" || format == u"xhtml")
        return writeReplacing(output, htmlDocument(text, format == u"xhtml"));
    if (format == u"rtf")
        return writeReplacing(output, rtfDocument(text));
    if (format == u"rtfd") {
        // A folder holding TXT.rtf; the file inside is replaced atomically.
        if (!QDir().mkpath(output))
            throw Error::repackFailed(QStringLiteral("could not create ") + QFileInfo(output).fileName());
        return writeReplacing(output + QStringLiteral("/TXT.rtf"), rtfDocument(text));
    }
    if (format == u"wordml")
        return writeReplacing(output, wordXmlDocument(text));
    if (format == u"webarchive")
        return writeReplacing(output, webArchiveDocument(htmlDocument(text, false)));
    if (format == u"docx")
        return writeZipArchive(docxPackage(text), output);
    if (format == u"odt")
        return writeZipArchive(odtPackage(text), output);
    if (format == u"pdf")
        return writePDF(text, output);
    if (format == u"doc")
        throw Error::repackFailed(QStringLiteral("No repack pipeline for .doc"));
    if (format == u"epub")
        throw Error::repackFailed(QStringLiteral("EPUB requires repackEPUB(...) — pre-translated bulk text isn't enough."));
    throw Error::repackFailed(QStringLiteral("No repack pipeline for .") + format);
}

QString outputExtension(const QString& sourceExtension, bool keepFormat)
{
    const QString extension = sourceExtension.toLower();
    if (SubtitleImport::supportedExtensions().contains(extension))
        return QStringLiteral("srt");
    if (DocumentExtractor::subtitleTextExtensions().contains(extension)
        || DocumentExtractor::plainTextExtensions().contains(extension))
        return extension;
    if (keepFormat && supportsFormat(extension))
        return extension;
    return QStringLiteral("txt");
}

} // namespace qm::DocumentRepacker
