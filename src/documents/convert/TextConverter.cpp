// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/convert/TextConverter.h"

#include "base/BoundedRead.h"
#include "base/NativePath.h"
#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/TextDecoding.h"
#include "documents/convert/HtmlTextReader.h"
#include "documents/convert/RtfTextReader.h"
#include "documents/convert/ToolRun.h"
#include "documents/convert/WebArchiveReader.h"
#include "documents/xml/BlockTextCollector.h"
#include "documents/xml/XmlStream.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <system_error>

namespace qm::DocumentExtractor {

namespace {

QByteArray readDocumentBytes(const QString& path, const QString& name)
{
    QString failure;
    const std::unique_ptr<QFile> file = openRegularFile(path, FinalLink::follow, &failure);
    if (!file)
        throw Error::readFailed(name);
    const std::optional<QByteArray> bytes = readAtMost(*file, maximumTextFileBytes);
    if (!bytes)
        throw Error::tooLarge(name + QStringLiteral(" is larger than the local safety limit of ")
                              + QString::number(maximumTextFileBytes) + QStringLiteral(" bytes"));
    return *bytes;
}

// The tool reads the document we opened (see toolInputPath).
QString runWordReader(const QString& path, const QString& name, std::stop_token token, const ConverterTools& tools)
{
    const QString tool = QFileInfo(tools.wordReader).fileName();
    QString failure;
    const std::unique_ptr<QFile> document = openRegularFile(path, FinalLink::follow, &failure);
    if (!document)
        throw Error::readFailed(name);
    ToolOutput output;
    try {
        // UTF-8 output, paragraphs on one line each.
        output = runWithDeadline(tools.wordReader, {QStringLiteral("-m"), QStringLiteral("UTF-8.txt"),
                                                    QStringLiteral("-w"), QStringLiteral("0"), toolInputPath},
                                 tools.timeLimit, token, document->handle());
    } catch (const CancellationError&) {
        throw;
    } catch (const Error& error) {
        if (error.kind() == Error::Kind::tooLarge)
            throw;
        throw Error::extractionFailed(tool + QStringLiteral(" launch: ") + error.localizedDescription());
    } catch (const std::system_error& error) {
        throw Error::extractionFailed(tool + QStringLiteral(" launch: ") + QString::fromLocal8Bit(error.what()));
    }
    if (output.exitStatus != 0) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString errors = utf8.decode(output.errors);
        if (utf8.hasError())
            errors.clear();
        throw Error::extractionFailed(tool + QStringLiteral(" exit ") + QString::number(output.exitStatus)
                                      + QStringLiteral(" — ") + errors);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(output.output);
    return utf8.hasError() ? QString() : text;
}

} // namespace

QString wordXmlToText(const QByteArray& xml, const QString& name, std::stop_token token)
{
    DocumentArchiveExtractor::BlockTextCollector paragraphs({QStringLiteral("p")},
                                                           {QStringLiteral("br"), QStringLiteral("tab")});
    DocumentArchiveExtractor::streamXML(xml, name, paragraphs, token);
    return paragraphs.text();
}

QString convertWithTextutil(const QString& path, std::stop_token token, const ConverterTools& tools)
{
    throwIfCancelled(token);
    const QFileInfo info(path);
    const QString name = shownPath(info.fileName());
    const QString extension = info.suffix().toLower();
    QString text;
    QString reader;
    if (extension == u"doc") {
        reader = QFileInfo(tools.wordReader).fileName();
        text = runWordReader(path, name, token, tools);
    } else if (extension == u"rtf") {
        reader = QStringLiteral("the RTF reader");
        text = rtfToText(readDocumentBytes(path, name), name);
    } else if (extension == u"rtfd") {
        // A folder whose body is its TXT.rtf.
        reader = QStringLiteral("the RTF reader");
        text = rtfToText(readDocumentBytes(QDir(path).filePath(QStringLiteral("TXT.rtf")), name), name);
    } else if (extension == u"html" || extension == u"htm" || extension == u"xhtml") {
        reader = QStringLiteral("the HTML reader");
        text = htmlToText(readDocumentBytes(path, name), name, {}, token);
    } else if (extension == u"webarchive") {
        reader = QStringLiteral("the web archive reader");
        text = webArchiveToText(readDocumentBytes(path, name), name);
    } else if (extension == u"wordml") {
        reader = QStringLiteral("the Word XML reader");
        text = wordXmlToText(readDocumentBytes(path, name), name, token);
    } else {
        throw Error::unsupported(extension);
    }
    throwIfCancelled(token);
    if (text.isEmpty())
        throw Error::extractionFailed(reader + QStringLiteral(" produced empty output for ") + name);
    return text;
}

} // namespace qm::DocumentExtractor
