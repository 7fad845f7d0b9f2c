// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechSidecarPack.h"

#include "models/ArtifactIntegrity.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace qm {

namespace {

// Decides whether a speech pack's pin is well formed and whether its directory really holds the
// pinned files. isValidPin works on text alone, while verifyOnDisk reads the disk and goes from
// cheap checks to costly ones: the directory, the exact file set for regional packs, then each
// file's path, type, size and digest. Links are caught by comparing a path with its resolved form,
// so paths must be absolute and cleaned before they get here.
bool isPinCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
        || c == u'_' || c == u'-';
}

bool isPinName(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isPinCharacter);
}

bool isValidRepository(const QString& repository)
{
    // Empty pieces are kept by the split, so "owner/name" passes while "/name", "name" and "a/b/c"
    // fail.
    const QStringList pieces = repository.split(u'/');
    return pieces.size() == 2 && isPinName(pieces[0]) && isPinName(pieces[1]);
}

bool isValidRevision(const QString& revision)
{
    return revision.size() == 40 && !containsNonHexDigit(revision);
}

// A digest this build does not know is empty; any other must be exact.
bool isWellFormedPinnedFile(const SpeechModelPackManifest::IntegrityFile& file)
{
    return file.byteCount >= 1 && (file.sha256.isEmpty() || isLowerHexDigest(file.sha256));
}

std::optional<struct stat> linkStatus(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// The path with every symbolic link resolved; empty when it cannot be resolved.
QString resolvedPath(const QString& path)
{
    // With a null buffer realpath allocates the result itself, so it has to be released with free.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(QFile::encodeName(path).constData(), nullptr),
                                                               &std::free);
    return resolved ? QFile::decodeName(resolved.get()) : QString();
}

bool isPlainDirectory(const QString& directory)
{
    const auto status = linkStatus(directory);
    // The link test covers only the last piece; the comparison with the resolved path also catches
    // a link in any folder above it.
    return status && S_ISDIR(status->st_mode) && resolvedPath(directory) == directory;
}

// One pinned file: safe path inside the pack, no link on the way, a regular
// file of the pinned size, then (and only then) the digest.
bool verifyPinnedFile(const QString& directory, const SpeechModelPackManifest::IntegrityFile& entry)
{
    if (!QwenSpeechSidecarPack::isSafeRelativePath(entry.relativePath) || entry.byteCount < 1
        || !isLowerHexDigest(entry.sha256))
        return false;
    const QString file = QDir::cleanPath(directory + u'/' + entry.relativePath);
    // The closing slash matters: without it a file in /packs/ab would count as lying inside
    // /packs/a.
    const QString prefix = directory.endsWith(u'/') ? directory : directory + u'/';
    if (!file.startsWith(prefix) || resolvedPath(file) != file)
        return false;
    const auto status = linkStatus(file);
    if (!status || !S_ISREG(status->st_mode) || qint64(status->st_size) != entry.byteCount)
        return false;
    // A file that cannot be read or hashed counts as a mismatch, which keeps verifyOnDisk from
    // throwing here.
    try {
        return ArtifactIntegrity::sha256OfFile(file) == entry.sha256;
    } catch (...) {
        return false;
    }
}

// Walks everything below `directory`, adding the pinned files it meets to
// `found`. False at the first item that is not allowed there; a folder that
// cannot be read ends the walk (what it held counts as missing).
class ExactFileSetWalk {
public:
    // The set is kept by reference and must outlive the walk. The root must be resolved and end in
    // a slash, since visit cuts it off by length to get the relative path.
    ExactFileSetWalk(const QSet<QString>& expected, const QString& root)
        : m_expected(expected)
        , m_root(root)
    {
    }

    bool walk(const QString& directory)
    {
        const std::unique_ptr<DIR, decltype(&::closedir)> stream(::opendir(QFile::encodeName(directory).constData()),
                                                                 &::closedir);
        if (!stream) {
            // The pack directory itself must be readable; a folder below it
            // that is not ends the walk.
            if (!m_walkStarted)
                return false;
            // Ends the walk at every level but still returns true; the caller's comparison with
            // found() then turns the files not reached into a failure.
            m_ended = true;
            return true;
        }
        m_walkStarted = true;
        while (const dirent* entry = ::readdir(stream.get())) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name == u"." || name == u"..")
                continue;
            if (!visit(directory + u'/' + name))
                return false;
            // Set by a nested walk that met an unreadable folder, so the levels above stop as
            // well.
            if (m_ended)
                return true;
        }
        return true;
    }

    const QSet<QString>& found() const { return m_found; }

private:
    bool visit(const QString& path)
    {
        const auto status = linkStatus(path);
        if (!status || S_ISLNK(status->st_mode))
            return false;
        if (S_ISDIR(status->st_mode))
            return walk(path);
        // Pipes, sockets and devices are refused, since only folders and regular files may lie in
        // a pack.
        if (!S_ISREG(status->st_mode))
            return false;
        const QString resolved = resolvedPath(path);
        if (!resolved.startsWith(m_root))
            return false;
        // With the root /packs/x/ the file /packs/x/a/b.bin becomes a/b.bin, the form used in the
        // pin.
        const QString relative = resolved.mid(m_root.size());
        // The whole relative path is compared, so a receipt in a subfolder is not excused. It is
        // not added to the found files, so the final comparison holds with or without it.
        if (relative == QLatin1String(QwenSpeechSidecarPack::installReceiptName))
            return true;
        if (!m_expected.contains(relative))
            return false;
        m_found.insert(relative);
        return true;
    }

    const QSet<QString>& m_expected;
    const QString m_root;
    QSet<QString> m_found;
    bool m_walkStarted = false;
    bool m_ended = false;
};

} // namespace

QString QwenSpeechSidecarPack::packPath() const
{
    // Cleaning drops doubled and trailing slashes, so the result can be compared as text with the
    // expected and resolved paths.
    return QDir::cleanPath(localDirectory);
}

bool QwenSpeechSidecarPack::isValidPin(const QwenSpeechSidecarPack& pack, const QString& packRoot,
                                       const std::optional<QString>& regionalRoot)
{
    if (!isValidRepository(pack.repository) || !isValidRevision(pack.revision) || pack.integrityFiles.isEmpty()
        || !std::all_of(pack.integrityFiles.begin(), pack.integrityFiles.end(), isWellFormedPinnedFile))
        return false;
    QString expected;
    if (pack.regionalInstallDirectory) {
        const QString& name = *pack.regionalInstallDirectory;
        // The lower limit also shuts out "." and "..", which isPinName accepts and cleanPath would
        // fold into a different folder. A regional pack without a regional root has no place to be
        // and is refused.
        if (name.size() < 3 || name.size() > 120 || !isPinName(name) || !regionalRoot)
            return false;
        expected = QDir::cleanPath(QDir::cleanPath(*regionalRoot) + u'/' + name + u'/' + pack.revision);
    } else {
        QString folder = pack.repository;
        // The owner and name become one folder level, so "owner/name" is looked for in
        // "owner--name".
        folder.replace(u'/', u"--"_qs);
        expected = QDir::cleanPath(QDir::cleanPath(packRoot) + u'/' + folder + u'/' + pack.revision);
    }
    return pack.packPath() == expected;
}

bool QwenSpeechSidecarPack::verifyOnDisk(const QwenSpeechSidecarPack& pack)
{
    const QString directory = pack.packPath();
    // An empty list must be refused here, because all_of is true for an empty range and would pass
    // a pack with nothing to check.
    if (!isPlainDirectory(directory) || pack.integrityFiles.isEmpty())
        return false;
    // Only regional packs are held to the exact set; in other packs extra files are tolerated.
    if (pack.regionalInstallDirectory && !holdsExactlyPinnedFiles(pack, directory))
        return false;
    return std::all_of(pack.integrityFiles.begin(), pack.integrityFiles.end(),
                       [&directory](const auto& entry) { return verifyPinnedFile(directory, entry); });
}

bool QwenSpeechSidecarPack::holdsExactlyPinnedFiles(const QwenSpeechSidecarPack& pack, const QString& directory)
{
    QSet<QString> expected;
    for (const auto& entry : pack.integrityFiles)
        expected.insert(entry.relativePath);
    const QString resolvedRoot = resolvedPath(directory);
    if (resolvedRoot.isEmpty())
        return false;
    ExactFileSetWalk walk(expected, resolvedRoot.endsWith(u'/') ? resolvedRoot : resolvedRoot + u'/');
    // Both halves are needed: the walk refuses anything extra, and the comparison catches pinned
    // files that were never met.
    return walk.walk(directory) && walk.found() == expected;
}

bool QwenSpeechSidecarPack::isSafeRelativePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    // Empty pieces survive the split, so "a//b" and "a/" are refused as well as "a/../b".
    const QStringList pieces = path.split(u'/');
    return std::none_of(pieces.begin(), pieces.end(), [](const QString& piece) {
        return piece.isEmpty() || piece == u"." || piece == u"..";
    });
}

} // namespace qm
