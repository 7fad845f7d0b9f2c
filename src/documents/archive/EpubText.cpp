// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/archive/EpubText.h"

#include "base/CancellationError.h"
#include "core/AppFolders.h"
#include "core/QuillmarshLog.h"
#include "core/TemporaryItemPrefix.h"
#include "documents/DocumentExtractorError.h"
#include "documents/TextDecoding.h"
#include "documents/archive/PackageReaders.h"
#include "documents/archive/SafeUnpacker.h"
#include "documents/archive/ZipArchive.h"
#include "documents/xml/DocumentXmlRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace qm::DocumentArchiveExtractor {

using DocumentExtractor::Error;

namespace {

constexpr qint64 maximumPackageDocumentBytes = 16 * 1024 * 1024;

bool isChapterFile(const QString& name)
{
    const QString extension = QFileInfo(name).suffix().toLower();
    return extension == u"xhtml" || extension == u"html" || extension == u"htm";
}

// Every chapter file under the root, in path order, links and hidden files left out.
QStringList chapterFilesInPathOrder(const QString& root)
{
    QStringList files;
    QDirIterator walk(root, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString file = walk.next();
        if (isChapterFile(file) && !QFileInfo(file).isSymLink())
            files.append(file);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<XmlDocument> readPart(const QString& root, const QString& entry)
{
    QFile file(root + u'/' + entry);
    if (QFileInfo(file.fileName()).isSymLink() || !file.open(QIODevice::ReadOnly)
        || file.size() > maximumPackageDocumentBytes)
        return std::nullopt;
    return parseXML(file.readAll(), entry);
}

// The entry names of the spine, resolved against the package document's folder.
QStringList spineEntries(const QString& root)
{
    const std::optional<XmlDocument> container = readPart(root, QStringLiteral("META-INF/container.xml"));
    if (!container)
        return {};
    const QList<xmlNodePtr> rootfiles = elementsNamed(QStringLiteral("rootfile"), container->node());
    if (rootfiles.isEmpty())
        return {};
    const QString packagePath = attributeNamed(QStringLiteral("full-path"), rootfiles.first()).value_or(QString());
    validateArchivePath(packagePath);
    const std::optional<XmlDocument> package = readPart(root, packagePath);
    if (!package)
        return {};
    const QString folder = packagePath.left(std::max<qsizetype>(packagePath.lastIndexOf(u'/'), 0));
    QHash<QString, QString> manifest;
    for (xmlNodePtr item : elementsNamed(QStringLiteral("item"), package->node())) {
        const std::optional<QString> id = attributeNamed(QStringLiteral("id"), item);
        const std::optional<QString> href = attributeNamed(QStringLiteral("href"), item);
        if (!id || !href)
            continue;
        try {
            manifest.insert(*id, resolveRelationshipTarget(*href, folder));
        } catch (const Error&) {
            // an item outside the book is not a chapter
        }
    }
    QStringList entries;
    for (xmlNodePtr reference : elementsNamed(QStringLiteral("itemref"), package->node())) {
        const QString entry = manifest.value(attributeNamed(QStringLiteral("idref"), reference).value_or(QString()));
        if (!entry.isEmpty() && !entries.contains(entry))
            entries.append(entry);
    }
    return entries;
}

} // namespace

QStringList epubChapterFiles(const QString& root)
{
    const QString base = QDir::cleanPath(QDir(root).absolutePath());
    const QStringList inPathOrder = chapterFilesInPathOrder(base);
    QStringList spine;
    try {
        for (const QString& entry : spineEntries(base)) {
            const QString file = QDir::cleanPath(base + u'/' + entry);
            if (inPathOrder.contains(file))
                spine.append(file);
        }
    } catch (const Error&) {
        spine.clear(); // no readable spine: path order alone
    }
    QStringList ordered = spine;
    for (const QString& file : inPathOrder) {
        if (!spine.contains(file))
            ordered.append(file);
    }
    return ordered;
}

QString extractEPUBText(const QString& path, std::stop_token token)
{
    const ArchiveIndex index = checkEPUBEncryption(path, token);
    const QString folder = createAppTemporaryFolder(TemporaryItemPrefix::unpackedBook.toString());
    if (folder.isEmpty())
        throw Error::extractionFailed(QStringLiteral("could not create a temporary folder"));
    struct RemoveFolder {
        QString path;
        ~RemoveFolder() { QDir(path).removeRecursively(); }
    } removal{folder};
    unpackArchive(path, index, folder, token);
    const QStringList chapters = epubChapterFiles(folder);
    if (chapters.isEmpty())
        throw Error::extractionFailed(QStringLiteral("no XHTML chapters found in EPUB"));
    QStringList texts;
    for (const QString& chapter : chapters) {
        throwIfCancelled(token);
        QString markup;
        try {
            markup = DocumentExtractor::readTextFile(chapter);
        } catch (const Error&) {
            QuillmarshLog::translate.error(QStringLiteral("EPUB extract: skipped unreadable chapter ")
                                           + QFileInfo(chapter).fileName());
            continue;
        }
        const QString text = epubMarkupToText(std::move(markup), token, QFileInfo(chapter).fileName());
        if (!text.isEmpty())
            texts.append(text);
    }
    if (texts.isEmpty())
        throw Error::noReadableText(QStringLiteral("no readable values found in ") + QFileInfo(path).fileName());
    return texts.join(QStringLiteral("\n\n\n"));
}

} // namespace qm::DocumentArchiveExtractor
