// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/attachments/AttachmentPreparation.h"

#include "base/CancellationError.h"
#include "base/JsonFields.h"
#include "base/NativePath.h"
#include "documents/DocumentExtractorError.h"
#include "models/SHA256Digest.h"
#include "research/ResearchCoding.h"
#include "research/import/ResearchOriginalSnapshot.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

namespace qm::AssistantAttachmentImporter {
namespace {

// Turns a file into an attachment held in memory, with its text, its metadata and, where there is
// text, a research source. `prepare` drives the steps: it checks the type, takes a digest of the
// file, checks the size, extracts the text, takes the digest again and only then fills in the
// record. The first digest is the reference that later ones must match, so that text, size and
// hash describe the same content. The helpers run the two kinds of extraction and settle which
// errors reach the caller. A failed step leaves by exception, so a half-filled result is not
// returned.
const QString changedDuringImport = QStringLiteral("the source changed during import; try again after saving it");

// Both snapshots in `prepare` go through here, so they are taken under the same byte, entry and
// depth limits and their digests can be compared.
ResearchOriginalSnapshot::Result snapshot(const QString& path, std::stop_token token)
{
    return ResearchOriginalSnapshot::digest(path, ResearchOriginalSnapshot::maximumBytes,
                                            ResearchOriginalSnapshot::maximumEntries,
                                            ResearchOriginalSnapshot::maximumDepth, std::move(token));
}

// Narrows what image recognition can throw to a cancellation or an ImportError. Any other
// exception becomes the general recognition failure, unless a stop was requested: then it is
// reported as a cancellation, since the stop may be what broke the work off.
ResearchDocumentImporter::Content recognizedImage(const QString& path,
                                                  const ResearchDocumentImporter::Recognizer& recognizer,
                                                  std::stop_token token)
{
    try {
        return ResearchDocumentImporter::importImage(path, recognizer, token);
    } catch (const CancellationError&) {
        throw;
    } catch (const ImportError&) {
        // Without this handler the specific reason in an ImportError would be replaced by the
        // general recognition failure below.
        throw;
    } catch (...) {
        // An image this build cannot decode (HEIC without a plugin) or read.
        if (token.stop_requested())
            throw CancellationError();
        throw ImportError::ocrFailed();
    }
}

// A document without readable text is reported as the same empty-text error that `prepare` throws
// for blank text, so callers handle one case. Other extractor errors, and exceptions of other
// types, pass through unchanged.
ResearchImportedDocument importedDocument(const QString& path, WorkPool& readers, std::stop_token token,
                                          const PrepareHooks& hooks)
{
    try {
        return ResearchDocumentImporter::importDocument(path, readers, token, hooks.import);
    } catch (const DocumentExtractor::Error& error) {
        if (error.kind() == DocumentExtractor::Error::Kind::noReadableText)
            throw ImportError::emptyText();
        throw;
    }
}

// Two digests are kept apart here: `digest` covers the extracted text, `originalDigest` the file
// it came from. The id is new on each call, so preparing the same file twice gives two sources
// with equal original digests but different ids.
ResearchSource researchSource(const QString& displayName, const QString& text, const QString& importNote,
                              const std::optional<QString>& originalDigest, ResearchBibliography bibliography,
                              std::vector<ResearchSourceSection> sections, QStringList warnings)
{
    ResearchSource source;
    source.id = QUuid::createUuid();
    source.displayName = displayName;
    source.text = text;
    source.digest = sha256Hex(text);
    source.createdAt = researchcoding::currentDate();
    source.importNote = importNote;
    source.originalDigest = originalDigest;
    source.bibliography = std::move(bibliography);
    source.sections = std::move(sections);
    source.warnings = std::move(warnings);
    return source;
}

} // namespace

QString contentType(const QString& path)
{
    // Built once on first use; C++ makes that initialization thread-safe, and afterwards the table
    // is only read, so workers can share it.
    static const QHash<QString, QString> identifiers{
        {u"image/png"_qs, u"public.png"_qs},
        {u"image/jpeg"_qs, u"public.jpeg"_qs},
        {u"image/tiff"_qs, u"public.tiff"_qs},
        {u"image/gif"_qs, u"com.compuserve.gif"_qs},
        {u"image/heic"_qs, u"public.heic"_qs},
        {u"image/heif"_qs, u"public.heif"_qs},
        {u"image/bmp"_qs, u"com.microsoft.bmp"_qs},
        {u"image/webp"_qs, u"org.webmproject.webp"_qs},
        {u"image/vnd.microsoft.icon"_qs, u"com.microsoft.ico"_qs},
        {u"image/x-icns"_qs, u"com.apple.icns"_qs},
        {u"application/pdf"_qs, u"com.adobe.pdf"_qs},
        {u"text/plain"_qs, u"public.plain-text"_qs},
        {u"text/markdown"_qs, u"net.daringfireball.markdown"_qs},
        {u"text/csv"_qs, u"public.comma-separated-values-text"_qs},
        {u"text/tab-separated-values"_qs, u"public.tab-separated-values-text"_qs},
        {u"text/html"_qs, u"public.html"_qs},
        {u"application/rtf"_qs, u"public.rtf"_qs},
        {u"text/rtf"_qs, u"public.rtf"_qs},
        {u"application/json"_qs, u"public.json"_qs},
        {u"application/xml"_qs, u"public.xml"_qs},
        {u"application/epub+zip"_qs, u"org.idpf.epub-container"_qs},
        {u"application/msword"_qs, u"com.microsoft.word.doc"_qs},
        {u"application/vnd.openxmlformats-officedocument.wordprocessingml.document"_qs,
         u"org.openxmlformats.wordprocessingml.document"_qs},
        {u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_qs,
         u"org.openxmlformats.spreadsheetml.sheet"_qs},
        {u"application/vnd.openxmlformats-officedocument.presentationml.presentation"_qs,
         u"org.openxmlformats.presentationml.presentation"_qs},
        {u"application/vnd.oasis.opendocument.text"_qs, u"org.oasis-open.opendocument.text"_qs},
    };
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // The main MIME name is tried first, then its aliases, because a type can be known under
    // several names, as the two RTF entries show. Parent types are not tried: a C source file
    // detected as text/x-csrc does not fall back to text/plain and ends as public.data.
    for (const QString& name : QStringList{type.name()} + type.aliases())
        if (const auto found = identifiers.constFind(name); found != identifiers.constEnd())
            return *found;
    return u"public.data"_qs;
}

AssistantPreparedAttachment prepare(const QString& path, const QUuid& conversationID,
                                    const ResearchDocumentImporter::Recognizer& recognizer, WorkPool& readers,
                                    std::stop_token token, const PrepareHooks& hooks)
{
    throwIfCancelled(token);
    const QFileInfo file(path);
    const QString extension = file.suffix().toLower();
    // Decided from the path before the snapshot, so an unsupported file is refused without the
    // cost of a digest.
    const Kind kind = isSupported(path);
    if (kind == Kind::unsupported)
        throw ImportError::unsupported(extension);
    const QString type = contentType(path);

    const ResearchOriginalSnapshot::Result first = snapshot(path, token);
    const qint64 limit = kind == Kind::image ? imageByteLimit : documentByteLimit;
    // The size comes from the snapshot, so this check cannot move ahead of it. The limit itself is
    // allowed: an image of 26,214,400 bytes passes and one of 26,214,401 is refused.
    if (first.byteCount > limit)
        throw ImportError::tooLarge(limit);

    AssistantPreparedAttachment prepared;
    QString text;
    QString note;
    if (kind == Kind::image) {
        ResearchDocumentImporter::Content content = recognizedImage(path, recognizer, token);
        if (!content.text.trimmed().isEmpty()) {
            text = content.text;
            prepared.researchSource = researchSource(shownPath(file.fileName()), text, content.note, first.digest,
                                                     std::move(content.bibliography), std::move(content.sections),
                                                     std::move(content.warnings));
            prepared.researchOriginalURL = path;
        } else {
            // An image without text is still accepted, unlike a document, because the picture
            // itself remains useful. It gets this placeholder as its text, and no research source
            // or original path is set.
            text = QString::fromLatin1(noRecognizedText);
        }
        prepared.sourceImageURL = path;
        note = QStringLiteral("Image kept locally for the vision model; OCR text extracted as well.");
    } else {
        ResearchImportedDocument document = importedDocument(path, readers, token, hooks);
        // The importer reports the digest of what it read; a difference means the text belongs to
        // other content than the first snapshot. Testing this before the blank-text check reports
        // a changed file as changed even if it is now empty.
        if (document.originalDigest != first.digest)
            throw DocumentExtractor::Error::readFailed(changedDuringImport);
        // Trimming serves only the test, so text of spaces and line breaks alone is refused, while
        // accepted text keeps its outer whitespace.
        if (document.text.trimmed().isEmpty())
            throw ImportError::emptyText();
        text = document.text;
        note = document.importNote;
        prepared.researchSource = researchSource(document.displayName, text, document.importNote,
                                                 document.originalDigest, std::move(document.bibliography),
                                                 std::move(document.sections), std::move(document.warnings));
        prepared.researchOriginalURL = path;
    }

    const QUuid id = QUuid::createUuid();
    if (hooks.beforeSecondSnapshot)
        hooks.beforeSecondSnapshot();
    // Catches a change made while the text was being extracted. For an image this is the only
    // digest comparison, since the recognition result is not checked against the first snapshot.
    if (snapshot(path, token).digest != first.digest)
        throw DocumentExtractor::Error::readFailed(changedDuringImport);
    throwIfCancelled(token);

    AssistantAttachment& attachment = prepared.attachment;
    const QString idText = json::uuidText(id);
    attachment.id = id;
    attachment.conversationID = conversationID;
    attachment.displayName = shownPath(file.fileName());
    attachment.kind = kind == Kind::image ? AssistantAttachmentKind::imageOCR : AssistantAttachmentKind::document;
    attachment.contentType = type;
    // Size and hash both come from the first snapshot, which the second has just confirmed, rather
    // than from a fresh look at the file.
    attachment.byteSize = first.byteCount;
    attachment.sha256 = first.digest;
    attachment.extractedTextRelativePath = idText + u".txt"_qs;
    attachment.createdAt = QDateTime::currentDateTimeUtc();
    attachment.status = AssistantAttachmentStatus::ready;
    attachment.note = note;
    // The stored name is built from the new id, so equal file names do not collide. The extension
    // is the lowercased last suffix: scan.v2.JPG gives the id followed by .image.jpg.
    if (kind == Kind::image)
        attachment.imageRelativePath = idText + u".image."_qs + extension;
    prepared.extractedText = text;
    return prepared;
}

} // namespace qm::AssistantAttachmentImporter
