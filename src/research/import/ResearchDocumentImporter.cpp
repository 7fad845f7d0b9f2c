// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/import/ResearchDocumentImporter.h"

#include "base/CancellationError.h"
#include "base/NativePath.h"
#include "documents/AssistantAttachmentImporter.h"
#include "documents/DocumentExtractor.h"
#include "documents/ReadWhileWaiting.h"
#include "documents/ocr/StructuredDocumentOCR.h"
#include "research/import/ResearchPdfImport.h"
#include "research/import/ResearchOriginalSnapshot.h"

#include <QFileInfo>

#include <memory>

namespace qm::ResearchDocumentImporter {
namespace {

using DocumentExtractor::Error;

constexpr qint64 imageByteLimit = 26'214'400;

QString extensionOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

ResearchOriginalSnapshot::Result snapshot(const QString& path, const std::stop_token& token)
{
    return ResearchOriginalSnapshot::digest(path, ResearchOriginalSnapshot::maximumBytes,
        ResearchOriginalSnapshot::maximumEntries, ResearchOriginalSnapshot::maximumDepth, token);
}

Content contentOf(const QString& path, AssistantAttachmentImporter::Kind kind, bool isPackage,
    const Recognizer& recognizer, const std::stop_token& token)
{
    const QString extension = extensionOf(path);
    if (extension == u"epub")
        return importEPUB(path, token);
    if (extension == u"pdf")
        return importPDF(path, recognizer, token);
    if (kind == AssistantAttachmentImporter::Kind::image)
        return importImage(path, recognizer, token);
    return importText(path, isPackage, token);
}

} // namespace

Recognizer standardRecognizer()
{
    return [](const QImage& image, std::stop_token token) { return StructuredDocumentOCR::recognize(image, token); };
}

Content importText(const QString& path, bool isPackage, std::stop_token token)
{
    Content content;
    const QString body = DocumentExtractor::extractText(path, token);
    // The file name without its extension; a name that is all extension (".notes") keeps its name.
    const QFileInfo file(path);
    content.appendSection(body, shownPath(file.completeBaseName().isEmpty() ? file.fileName() : file.completeBaseName()));
    content.note = QStringLiteral("Converted document text. Locators refer to this saved text snapshot; original page "
                                  "and chapter layout is not preserved.");
    if (!DocumentExtractor::plainTextExtensions().contains(extensionOf(path)))
        content.warnings.append(QStringLiteral("This format was converted to text; verify tables, notes and reading "
                                               "order against the saved original. Original page/chapter locators "
                                               "are unavailable."));
    if (isPackage)
        content.warnings.append(QStringLiteral("The complete RTFD package is retained. Text embedded in attachments "
                                               "and images is not OCR processed; verify these against the saved "
                                               "original."));
    return content;
}

ResearchImportedDocument performImport(const QString& path, std::stop_token token, const ImportHooks& hooks)
{
    throwIfCancelled(token);
    const ResearchOriginalSnapshot::Result first = snapshot(path, token);
    const AssistantAttachmentImporter::Kind kind = AssistantAttachmentImporter::isSupported(path);
    if (kind == AssistantAttachmentImporter::Kind::image && first.byteCount > imageByteLimit)
        throw AssistantAttachmentImporter::ImportError::tooLarge(imageByteLimit);
    const Recognizer recognizer = hooks.recognize ? hooks.recognize : standardRecognizer();
    Content content = contentOf(path, kind, first.isPackage, recognizer, token);

    throwIfCancelled(token);
    const QString fileName = shownPath(QFileInfo(path).fileName());
    if (content.text.trimmed().isEmpty())
        throw Error::noReadableText(fileName);
    if (hooks.betweenDigests)
        hooks.betweenDigests();
    if (snapshot(path, token).digest != first.digest)
        throw Error::readFailed(QStringLiteral("the source changed during import; try again after saving it"));
    return {fileName, std::move(content.text), std::move(content.sections), std::move(content.bibliography),
        std::move(content.warnings), first.digest, path, std::move(content.note)};
}

ResearchImportedDocument importDocument(const QString& path, WorkPool& readers, std::stop_token token,
                                        ImportHooks hooks)
{
    ResearchImportedDocument document = readWhileWaiting<ResearchImportedDocument>(
        readers, token, [path, hooks = std::move(hooks)](std::stop_token stop) {
            return performImport(path, stop, hooks);
        });
    // The caller stopped after the result arrived: nothing is handed over.
    throwIfCancelled(token);
    return document;
}

} // namespace qm::ResearchDocumentImporter
