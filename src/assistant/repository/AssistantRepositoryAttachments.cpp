// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/repository/AssistantRepository.h"

#include "assistant/repository/ResearchOriginalStore.h"
#include "base/BoundedRead.h"
#include "base/Json.h"
#include "research/ResearchCoding.h"
#include "research/ResearchFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <system_error>

namespace qm {

namespace {

using Error = AssistantRepositoryError;

// Moves one chat's attachments between memory and the chat's "attachments" folder: import, load,
// list and delete. Relative paths taken from a record go through attachmentFileIn before a file is
// touched, and the stored text and JSON are read back without following links. The JSON record is
// what makes an attachment exist: import writes it last, and listing starts from record names.
// Public operations hold the recursive mutex, so they can call each other; import alone gives it
// up for a while, during research work. Deletion edits a working copy through mutateConversation,
// while import writes straight into the live folder.
constexpr const char* attachmentSuffix = ".attachment.json";

// Uses lstat, so a link counts as present even when its target is gone, and is reported as a link,
// not as a directory. A failed lstat counts as absent and leaves the flags untouched, which is why
// callers set them to false first.
bool exists(const QString& path, bool* isLink = nullptr, bool* isDirectory = nullptr)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    if (isLink)
        *isLink = S_ISLNK(info.st_mode);
    if (isDirectory)
        *isDirectory = S_ISDIR(info.st_mode);
    return true;
}

// A failed read, whatever its cause, is thrown as ENOENT, with the reader's own text as the
// detail.
QByteArray readFileRefusingLinks(const QString& path)
{
    QString failure;
    const auto bytes = readRegularFile(path, storedFileLimit, FinalLink::refuse, &failure);
    if (!bytes)
        throw std::system_error(ENOENT, std::generic_category(), failure.toStdString());
    return *bytes;
}

// Strict decoding: malformed bytes throw EILSEQ instead of becoming replacement characters.
// Stateless makes a sequence cut off at the end of the file an error too, rather than state kept
// for a next call.
QString utf8Text(const QByteArray& bytes, const QString& path)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw std::system_error(EILSEQ, std::generic_category(), path.toStdString());
    return text;
}

} // namespace

QString AssistantRepository::attachmentRecordURL(const QUuid& conversationID, const QUuid& attachmentID) const
{
    return conversationFolder(conversationID) + QStringLiteral("/attachments/") + researchcoding::uuidText(attachmentID)
           + QLatin1String(attachmentSuffix);
}

// The file of a relative path inside the conversation's "attachments" folder.
// The path must stay inside the folder once "." and ".." are resolved, and no
// component on the way may be a symbolic link, so that nothing a link points
// at is read, written or removed; the resolved path is checked as well.
std::optional<QString> AssistantRepository::attachmentFileIn(const QString& conversationFolder,
                                                             const QString& relativePath) const
{
    const QString attachments = QDir::cleanPath(conversationFolder + QStringLiteral("/attachments"));
    const QString resolved = QDir::cleanPath(attachments + QLatin1Char('/') + relativePath);
    // The trailing slash in the prefix matters. With attachments at "/c/attachments", "a/../b.txt"
    // resolves to "/c/attachments/b.txt" and passes, while "../attachments2/x" and "." fail, the
    // latter because it names the folder itself.
    if (relativePath.isEmpty() || !resolved.startsWith(attachments + QLatin1Char('/')))
        return std::nullopt;
    // For "img/a.png" the chain is the conversation folder, "attachments", "attachments/img" and
    // "attachments/img/a.png", checked from the top down.
    QStringList chain{QDir::cleanPath(conversationFolder), attachments};
    QString step = attachments;
    for (const QString& part : resolved.mid(attachments.size() + 1).split(QLatin1Char('/'))) {
        step += QLatin1Char('/') + part;
        chain.append(step);
    }
    for (const QString& path : chain) {
        bool isLink = false;
        if (!exists(path, &isLink))
            break; // nothing below a missing component exists
        if (isLink)
            return std::nullopt;
    }
    // Links above the conversation folder are not in the chain, so both sides are made canonical
    // before they are compared. The canonical path is empty when "attachments" does not exist yet,
    // and the check is then skipped.
    const QString realAttachments = QFileInfo(attachments).canonicalFilePath();
    if (!realAttachments.isEmpty()) {
        QString existing = resolved;
        // A file about to be written has no canonical path, so climb to its nearest existing
        // parent. This ends at "attachments" at the latest, which is known to exist here.
        while (!exists(existing))
            existing = QFileInfo(existing).path();
        const QString realExisting = QFileInfo(existing).canonicalFilePath();
        if (realExisting != realAttachments && !realExisting.startsWith(realAttachments + QLatin1Char('/')))
            return std::nullopt;
    }
    return resolved;
}

// Needs prepared.researchSource to be set. The snapshot must carry the same text and digest as the
// attachment and must not name a stored original yet; the original's location must be given,
// because linkResearchSource dereferences it.
void AssistantRepository::checkResearchSnapshot(const AssistantPreparedAttachment& prepared) const
{
    const ResearchSource& source = *prepared.researchSource;
    const bool sameDocument = source.text == prepared.extractedText && source.originalDigest
                              && *source.originalDigest == prepared.attachment.sha256
                              && !source.originalRelativePath && prepared.researchOriginalURL;
    if (!sameDocument)
        throw ResearchFailure(QStringLiteral("The attachment does not match its research source. Import the original again."));
}

// Links the attachment to its research source (an already saved one of the
// same original, or the snapshot saved now) and gives the image file to copy,
// when the research store keeps the original. The store's lock is let go
// while the research repository works.
std::optional<QString> AssistantRepository::linkResearchSource(AssistantPreparedAttachment& prepared,
                                                               ResearchOriginalStore& research,
                                                               std::unique_lock<std::recursive_mutex>& lock)
{
    AssistantAttachment& attachment = prepared.attachment;
    ResearchSource used = *prepared.researchSource;
    // The mutex is recursive, so this gives up one level of ownership. Other threads can change
    // the chat from here on, and importAttachment looks at the folder again afterwards.
    lock.unlock();
    try {
        if (auto found = research.sourceForOriginal(attachment.sha256, used.text)) {
            used = std::move(*found);
        } else {
            // The original goes first, since the source record saved next has to carry the path it
            // was stored under.
            used.originalRelativePath = research.saveOriginal(*prepared.researchOriginalURL, used.id, attachment.sha256);
            research.saveSource(used);
        }
        std::optional<QString> image;
        if (attachment.imageRelativePath)
            image = research.originalURL(used);
        lock.lock();
        attachment.researchSourceID = used.id;
        return image;
    } catch (...) {
        // The caller gets the lock back held on failure as well. The check is needed because
        // locking a unique_lock that already owns its mutex throws.
        if (!lock.owns_lock())
            lock.lock();
        throw;
    }
}

AssistantAttachment AssistantRepository::importAttachment(AssistantPreparedAttachment prepared,
                                                          ResearchOriginalStore* research)
{
    std::unique_lock lock(m_mutex);
    AssistantAttachment& attachment = prepared.attachment;
    const QString folder = conversationFolder(attachment.conversationID);
    bool isDirectory = false;
    // Checked before the attachments folder is made, so that an import into a deleted chat does
    // not bring its folder back.
    if (!exists(folder, nullptr, &isDirectory) || !isDirectory)
        throw Error(Error::Case::conversationNotFound);
    ensurePrivateDirectory(folder + QStringLiteral("/attachments"));
    // Both destination paths are settled before research work begins, so a bad path fails without
    // saving a source.
    const auto textFile = attachmentFileIn(folder, attachment.extractedTextRelativePath);
    if (!textFile)
        throw Error(Error::Case::invalidRelativePath);
    std::optional<QString> imageFile;
    if (attachment.imageRelativePath) {
        imageFile = attachmentFileIn(folder, *attachment.imageRelativePath);
        if (!imageFile)
            throw Error(Error::Case::invalidRelativePath);
    }
    std::optional<QString> imageSource = prepared.sourceImageURL;
    if (prepared.researchSource) {
        checkResearchSnapshot(prepared);
        if (!research)
            throw std::logic_error("an attachment with a research source needs the research repository");
        // Replaces sourceImageURL even when the result is empty; in that case no image is copied.
        imageSource = linkResearchSource(prepared, *research, lock);
    }
    // The chat may have been deleted while linkResearchSource had the lock released.
    if (!exists(folder, nullptr, &isDirectory) || !isDirectory)
        throw Error(Error::Case::conversationNotFound);
    m_files->write(*textFile, prepared.extractedText.toUtf8());
    if (imageFile && imageSource) {
        QFile::remove(*imageFile);
        QString failure;
        // The image source may be a link, unlike the files kept in the store, hence follow.
        const auto image =
            readRegularFile(*imageSource, storedFileLimit, FinalLink::follow, &failure);
        if (!image)
            throw std::system_error(ENOENT, std::generic_category(), failure.toStdString());
        m_files->write(*imageFile, *image);
    }
    // Written after the text and image, so a failure above leaves no new record that points at
    // missing files.
    writeJSON(attachment.toJson(), attachmentRecordURL(attachment.conversationID, attachment.id));
    return attachment;
}

std::optional<QString> AssistantRepository::imageFileURL(const AssistantAttachment& attachment)
{
    std::lock_guard lock(m_mutex);
    if (!attachment.imageRelativePath)
        return std::nullopt;
    // A refused path and a missing file both give an empty result here, where loadAttachment would
    // throw.
    const auto file = attachmentFileIn(conversationFolder(attachment.conversationID), *attachment.imageRelativePath);
    if (!file || !exists(*file))
        return std::nullopt;
    return file;
}

AssistantAttachmentContext AssistantRepository::loadAttachment(const QUuid& conversationID, const QUuid& attachmentID)
{
    std::lock_guard lock(m_mutex);
    const QString recordPath = attachmentRecordURL(conversationID, attachmentID);
    if (!exists(recordPath))
        throw Error(Error::Case::attachmentNotFound);
    const AssistantAttachment attachment = AssistantAttachment::fromJson(json::parseObject(readFileRefusingLinks(recordPath)));
    // The path comes from JSON on disk, so it is checked again on each load, not just at import.
    const auto textFile = attachmentFileIn(conversationFolder(conversationID), attachment.extractedTextRelativePath);
    if (!textFile)
        throw Error(Error::Case::invalidRelativePath);
    return {attachment, utf8Text(readFileRefusingLinks(*textFile), *textFile)};
}

// Keeps the order of the ids, but the result can be shorter: if the second of three fails to load,
// the first and third are returned. Match results by attachment id, not by position.
std::vector<AssistantAttachmentContext> AssistantRepository::loadAttachmentRecords(const QUuid& conversationID,
                                                                                   const std::vector<QUuid>& ids)
{
    std::lock_guard lock(m_mutex);
    std::vector<AssistantAttachmentContext> out;
    for (const QUuid& id : ids) {
        try {
            out.push_back(loadAttachment(conversationID, id));
        } catch (const std::exception&) {
            // Left out: the caller shows what loads.
        }
    }
    return out;
}

std::vector<AssistantAttachmentContext> AssistantRepository::loadAttachments(const QUuid& conversationID)
{
    std::lock_guard lock(m_mutex);
    const QString folder = conversationFolder(conversationID) + QStringLiteral("/attachments");
    bool isDirectory = false;
    if (!exists(folder, nullptr, &isDirectory) || !isDirectory)
        return {};
    std::vector<QUuid> ids;
    // Sorted by file name, so attachments come in the order of their UUID text, not of their
    // import.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (!name.endsWith(QLatin1String(attachmentSuffix)))
            continue;
        // Files whose name before the suffix is not a UUID are passed over.
        if (const auto id = researchcoding::parseUuid(name.chopped(int(qstrlen(attachmentSuffix)))))
            ids.push_back(*id);
    }
    return loadAttachmentRecords(conversationID, ids);
}

void AssistantRepository::deleteAttachment(const QUuid& conversationID, const QUuid& attachmentID)
{
    std::lock_guard lock(m_mutex);
    // Loading the target first makes an unknown attachment fail before a working copy is made.
    const AssistantAttachment target = loadAttachment(conversationID, attachmentID).attachment;
    const std::vector<AssistantMessage> messages = loadMessages(conversationID);
    // Files that another loaded attachment also names stay on disk when this one goes.
    std::set<QString> protectedPaths;
    for (const AssistantAttachmentContext& other : loadAttachments(conversationID)) {
        if (other.attachment.id == attachmentID)
            continue;
        protectedPaths.insert(other.attachment.extractedTextRelativePath);
        if (other.attachment.imageRelativePath)
            protectedPaths.insert(*other.attachment.imageRelativePath);
    }
    mutateConversation(conversationID, [&](const QString& workingCopy, AssistantConversation& conversation) {
        // Paths are only collected here; removal waits until they have all been checked and the
        // messages rewritten.
        QStringList toRemove{workingCopy + QStringLiteral("/attachments/") + researchcoding::uuidText(attachmentID)
                             + QLatin1String(attachmentSuffix)};
        std::vector<QString> paths{target.extractedTextRelativePath};
        if (target.imageRelativePath)
            paths.push_back(*target.imageRelativePath);
        for (const QString& relative : paths) {
            if (protectedPaths.contains(relative))
                continue;
            const auto file = attachmentFileIn(workingCopy, relative);
            bool isDirectory = false;
            const bool present = file && exists(*file, nullptr, &isDirectory);
            // A missing file is accepted, but a directory is not, nor is a ".json" name: records
            // end in it, so a stored path cannot be used to delete another attachment's record.
            if (!file || QFileInfo(*file).suffix() == QLatin1String("json") || (present && isDirectory))
                throw Error(Error::Case::invalidRelativePath);
            if (present)
                toRemove.append(*file);
        }
        for (AssistantMessage message : messages) {
            const auto before = message.attachmentIDs.size();
            std::erase(message.attachmentIDs, attachmentID);
            // Only messages that referred to the attachment are written again.
            if (message.attachmentIDs.size() == before)
                continue;
            // messageFileURL points into the live folder, so just its file name is used, under the
            // working copy.
            writeJSON(message.toJson(), workingCopy + QStringLiteral("/messages/")
                                            + QFileInfo(messageFileURL(message)).fileName());
        }
        if (target.researchSourceID && conversation.researchSourceIDs) {
            auto& sources = *conversation.researchSourceIDs;
            // The dossier and mode are reset only if the source was really in the chat's list;
            // otherwise the research settings stay as they are.
            if (std::find(sources.begin(), sources.end(), *target.researchSourceID) != sources.end()) {
                std::erase(sources, *target.researchSourceID);
                conversation.researchDossierID.reset();
                conversation.researchMode = AssistantResearchMode::automatic;
            }
        }
        for (const QString& path : toRemove) {
            // QFile::remove also fails for a missing file, which is why text and image files were
            // listed only when present.
            if (!QFile::remove(path))
                throw std::system_error(EIO, std::generic_category(), path.toStdString());
        }
        conversation.updatedAt = now();
    });
}

} // namespace qm
