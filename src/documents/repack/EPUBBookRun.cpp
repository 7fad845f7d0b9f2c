// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/EPUBBookRun.h"

#include "core/QuillmarshLog.h"
#include "documents/DocumentExtractorError.h"
#include "documents/archive/EpubText.h"
#include "documents/archive/PackageReaders.h"
#include "documents/archive/SafeUnpacker.h"
#include "documents/repack/EPUBChapterLoop.h"
#include "documents/repack/EPUBCompletionProvenance.h"
#include "documents/repack/EPUBResumeFolders.h"
#include "documents/repack/EPUBResumeLocations.h"
#include "documents/repack/RepackError.h"
#include "documents/repack/ZipWriter.h"
#include "models/ArtifactIntegrity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <system_error>

namespace qm::DocumentRepacker {

namespace {

// Carries one book through a run whose progress lives on disk, in a scratch tree and a folder of
// chapter markers, rather than in memory. repackEPUB checks the source, learns from the manifest
// whether earlier state belongs to this identity, lets prepareTree choose where the tree comes
// from, then hands it to translateChapters and zips the result, finished or not. The order
// matters: the old manifest is compared before it is overwritten, and the final cleanup waits
// until the output is packed and every chapter has its marker.
constexpr int staleFolderDays = 30;
// Has no trailing ": ", since saveResumeManifest adds it before the cause.
const QString manifestContext = QStringLiteral("could not write EPUB resume manifest");

const QuillmarshLog::Channel& log = QuillmarshLog::translate;

// Half-way microseconds round away from zero.
qint64 microsecondsOf(const timespec& time)
{
    // Integer division truncates towards zero, hence the separate negative branch: 1,499 ns gives
    // 1, 1,500 ns gives 2, and -1,500 ns (a time before 1970) gives -2.
    const qint64 nanoseconds = qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    return nanoseconds >= 0 ? (nanoseconds + 500) / 1000 : -((-nanoseconds + 500) / 1000);
}

// The identity of the source as it is on disk now, with the job's settings.
EPUBResumeIdentity currentIdentity(const QString& source, const QString& output, const EPUBResumeIdentity& given)
{
    // Fields not set below keep the job's own values, so they cannot cause a mismatch in
    // checkSource.
    EPUBResumeIdentity fresh = given;
    fresh.schemaVersion = EPUBResumeIdentity::currentSchemaVersion;
    fresh.sourcePath = standardizedPath(source);
    fresh.outputPath = standardizedPath(output);
    struct stat status{};
    if (::stat(QFile::encodeName(fresh.sourcePath).constData(), &status) != 0) {
        // Saved at once, because building the message may change errno.
        const int error = errno;
        throw Error::repackFailed(QStringLiteral("could not identify source EPUB: ")
                                  + QString::fromLocal8Bit(std::strerror(error)));
    }
    fresh.sourceSize = qint64(status.st_size);
    fresh.sourceModificationTimeMicroseconds = microsecondsOf(status.st_mtim);
    fresh.sourceSHA256 = ArtifactIntegrity::sha256OfFile(fresh.sourcePath);
    fresh.sourceLanguage = normalizedSourceLanguage(given.sourceLanguage);
    return fresh;
}

void checkSource(const QString& source, const QString& output, const EPUBResumeIdentity& identity)
{
    try {
        // Called for its exception alone; unpackInto runs the check again on whichever archive it
        // unpacks.
        DocumentArchiveExtractor::checkEPUBEncryption(source);
    } catch (const DocumentExtractor::Error& error) {
        throw Error::repackFailed(error.localizedDescription());
    }
    if (!(currentIdentity(source, output, identity) == identity))
        throw Error::repackFailed(QStringLiteral("source EPUB changed after translation started; start the job again"));
}

[[noreturn]] void throwSystemError(const QString& what, int error)
{
    throw std::system_error(error, std::generic_category(), what.toStdString());
}

void makeFolder(const QString& path)
{
    // Error code 0 would read as success in the system_error, so EACCES stands in when errno is
    // not set.
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        throwSystemError(QStringLiteral("could not create ") + path, errno ? errno : EACCES);
}

// Throws where removeItem merely returns false, so prepareTree never unpacks over a tree it failed
// to clear.
void removeFolder(const QString& path)
{
    if (!removeItem(path))
        throwSystemError(QStringLiteral("could not remove ") + path, errno ? errno : EACCES);
}

bool exists(const QString& path)
{
    // lstat looks at the entry itself, so a dangling link counts as present too.
    struct stat status{};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// Unpacks `archive` into a new, empty scratch tree through the safe unpacker,
// which checks every entry and never makes a link. A failure removes the tree.
void unpackInto(const QString& archive, const QString& scratch, const QString& logLine)
{
    DocumentArchiveExtractor::ArchiveIndex index;
    try {
        index = DocumentArchiveExtractor::checkEPUBEncryption(archive);
        log.info(logLine);
        DocumentArchiveExtractor::unpackArchive(archive, index, scratch);
    } catch (const DocumentExtractor::Error& error) {
        // A half-unpacked tree may already hold META-INF/container.xml; with markers beside it,
        // the next run would take it for intact and reuse it.
        removeItem(scratch);
        throw Error::repackFailed(error.localizedDescription());
    } catch (...) {
        removeItem(scratch);
        throw;
    }
}

// The run's tree, reused, rebuilt from the earlier partial output or unpacked
// from the source; returns whether the run continues earlier work.
bool prepareTree(const QString& source, const QString& output, const EPUBResumeIdentity& identity,
                 const EPUBResumeLocations& locations, bool manifestMatched, const QString& bookName)
{
    const qsizetype markers = visibleEntries(locations.stateDirectory).size();
    const bool treeIntact = exists(locations.scratchDirectory + QStringLiteral("/META-INF/container.xml"));
    // Markers and tree vouch for each other: a marker says a chapter is finished, and the tree
    // holds its text. With both present nothing is unpacked.
    if (markers > 0 && treeIntact)
        return true;
    // The tree is lost but the markers remain, so the earlier output can supply the chapters. The
    // manifest has to match, or that output could come from another source or other settings.
    const bool partialOutput = markers > 0 && manifestMatched && exists(output);
    // Without markers nothing tells which chapters of the tree were already translated, so it is
    // dropped and the book starts again from the source.
    if (markers == 0 && treeIntact) {
        removeFolder(locations.scratchDirectory);
        log.info(QStringLiteral("EPUB ") + bookName
                 + QStringLiteral(": discarded unproven scratch tree (0 chapter markers)"));
    }
    if (exists(locations.scratchDirectory))
        removeFolder(locations.scratchDirectory);
    makeFolder(locations.scratchDirectory);
    if (!partialOutput) {
        // Old markers must not survive a fresh unpack: translateChapters would skip their chapters
        // and leave them in the source language. The manifest is written again once the folder is
        // new.
        if (exists(locations.stateDirectory))
            removeFolder(locations.stateDirectory);
        makeFolder(locations.stateDirectory);
        saveResumeManifest(identity, locations.manifestURL, manifestContext);
    }
    const QString origin = partialOutput ? QStringLiteral(": tree from PARTIAL OUTPUT (resume, ")
                                               + QString::number(markers) + QStringLiteral(" markers)")
                                         : QStringLiteral(": tree from source (fresh)");
    unpackInto(partialOutput ? output : source, locations.scratchDirectory, QStringLiteral("EPUB ") + bookName + origin);
    return partialOutput;
}

bool everyChapterMarked(const QStringList& chapters, const EPUBResumeLocations& locations)
{
    // An empty list would count as complete; repackEPUB throws on a book without chapters before
    // it gets here.
    for (const QString& chapter : chapters) {
        if (!exists(chapterMarkerURL(chapter, locations.scratchDirectory, locations.stateDirectory)))
            return false;
    }
    return true;
}

} // namespace

QString normalizedSourceLanguage(const QString& language)
{
    // Applying this twice changes nothing ("auto" stays "auto"), so currentIdentity can run it on
    // an identity that is already normalized.
    const QString trimmed = language.trimmed().toLower();
    return trimmed.isEmpty() ? QStringLiteral("auto") : trimmed;
}

bool repackEPUB(const QString& source, const QString& output, const EPUBResumeIdentity& identity,
                const std::optional<QString>& resumeRoot, const EPUBChapterWork& work,
                const std::function<QDateTime()>& now, const QString& outputFolder)
{
    const QString bookName = QFileInfo(source).fileName();
    checkSource(source, output, identity);
    const QString written = outputFolder.isEmpty() ? output : outputFolder + u'/' + QFileInfo(output).fileName();

    const EPUBResumeLocations locations = resumeLocations(identity, resumeRoot, outputFolder);
    const QFileInfo scratch(locations.scratchDirectory);
    const QFileInfo state(locations.stateDirectory);
    pruneStaleResumeFolders(scratch.path(), QStringLiteral("ostrel-epub-"), staleFolderDays, {scratch.fileName()}, now);
    pruneStaleResumeFolders(state.path(), QStringLiteral(".ostrel-state-"), staleFolderDays, {state.fileName()}, now);
    const std::optional<EPUBResumeIdentity> manifest = readResumeManifest(locations.manifestURL);
    const bool manifestMatched = manifest && *manifest == identity;
    if (!manifestMatched)
        clearEPUBResumeCache(identity, resumeRoot, outputFolder);
    makeFolder(locations.stateDirectory);
    // Written before any chapter is translated, so that a run stopped midway leaves markers the
    // next run can match to this identity.
    saveResumeManifest(identity, locations.manifestURL, manifestContext);

    const bool resuming = prepareTree(source, written, identity, locations, manifestMatched, bookName);
    const QStringList chapters = DocumentArchiveExtractor::epubChapterFiles(locations.scratchDirectory);
    if (chapters.isEmpty())
        throw Error::repackFailed(QStringLiteral("no XHTML chapters in source EPUB"));

    const ChapterCounts counts =
        translateChapters(chapters, locations.scratchDirectory, locations.stateDirectory, resuming, bookName, work);
    // Also packs an incomplete book, which becomes the partial output a later run may resume from.
    // If cancellation leaves translateChapters, this is not reached, and tree and markers stay for
    // the next run.
    zipEPUB(locations.scratchDirectory, written);
    // Judged by the markers on disk, not by counts.failed: a chapter whose marker could not be
    // created also keeps the book partial.
    const bool complete = everyChapterMarked(chapters, locations);
    log.info(QStringLiteral("EPUB ") + bookName + QStringLiteral(" run done: translated=")
             + QString::number(counts.translated) + QStringLiteral(" resumed=") + QString::number(counts.resumed)
             + QStringLiteral(" failed=") + QString::number(counts.failed) + QStringLiteral(" → ")
             + (complete ? QStringLiteral("COMPLETE") : QStringLiteral("partial, run again")));
    if (complete) {
        // The tree goes first. Stopped between the two removals, the next run finds markers
        // without a tree and can rebuild from the output; the other way round it would find a tree
        // without markers and translate the whole book again.
        removeItem(locations.scratchDirectory);
        removeItem(locations.stateDirectory);
    }
    return complete;
}

} // namespace qm::DocumentRepacker
