// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/import/ResearchOriginalSnapshot.h"

#include "base/CancellationError.h"
#include "base/NativePath.h"
#include "documents/DocumentExtractorError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::ResearchOriginalSnapshot {
namespace {

using DocumentExtractor::Error;

// Cancellation is checked once per chunk, so this size also bounds the work done between two
// checks.
constexpr qint64 chunkBytes = 1'048'576;
// Counted in UTF-8 bytes of the path below the package root, not in characters.
constexpr qsizetype longestRelativePath = 4'096;
// 36 characters and a zero byte: what a package digest starts with, so it can
// never equal the digest of a plain file.
constexpr char domain[] = "Quillmarsh RTFD original snapshot v1";
// The terminating zero counts, and digestOfPackage hashes it too. Changing the text, even at the
// same length, changes the digest of every package.
static_assert(sizeof(domain) == 37);

const QString tooLargeMessage = QStringLiteral("research originals must be at most 512 MB, including all RTFD attachments");
const QString notRegularMessage = QStringLiteral("the research original is not a regular readable file");
const QString changedMessage = QStringLiteral("the original changed during import; save it and try again");
const QString outsideMessage = QStringLiteral("RTFD packages cannot contain symbolic links or files outside the package");

// The code arrives by value, so nothing that runs while the message is built can change it through
// errno.
[[noreturn]] void throwSystemError(int error, const QString& path)
{
    throw std::system_error(error, std::generic_category(), shownPath(path).toStdString());
}

// A descriptor closed when it goes; errors of closing are ignored.
class Descriptor {
public:
    // -1 stands for no descriptor; the destructor then closes nothing.
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The source is left at -1, so a descriptor is closed once, by its last holder.
    Descriptor(Descriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    // The old descriptor moves into `other` and is closed when that goes. In openParentOf the
    // parent folder therefore stays open until its child has been opened, and closes with the
    // temporary.
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    // Ownership stays here: the number is good only while this object lives.
    int get() const { return m_fd; }

private:
    int m_fd;
};

QByteArray nativeName(const QString& name)
{
    return nativePath(name);
}

// Opens `name` below the folder `parent` for reading without following a
// link, and checks that it is a regular file.
Descriptor openRegularFile(int parent, const QByteArray& name, const QString& shownPath)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO, which the type check below then refuses.
    // O_NOFOLLOW covers the last component alone; when `name` is a whole path, links in its
    // earlier folders are still followed.
    Descriptor file(::openat(parent, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ELOOP)
            throw Error::readFailed(notRegularMessage);
        throwSystemError(errno, shownPath);
    }
    struct stat status {};
    // The type is read from the open descriptor, so it belongs to the very file that will be read,
    // whatever happens to the name meanwhile.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw Error::readFailed(notRegularMessage);
    return file;
}

// Opens the folder `name` below `parent`, never through a link: a folder
// swapped for a link since it was listed is refused as a link.
Descriptor openFolder(int parent, const QByteArray& name, const QString& shownPath)
{
    Descriptor folder(::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.get() < 0) {
        // A link may be reported with either code, and a plain file standing in the folder's place
        // gives ENOTDIR.
        if (errno == ELOOP || errno == ENOTDIR)
            throw Error::readFailed(outsideMessage);
        throwSystemError(errno, shownPath);
    }
    return folder;
}

// The folder that holds `relativePath` below `root`, opened level by level,
// and the last component's name.
std::pair<Descriptor, QByteArray> openParentOf(int root, const QString& relativePath, const QString& shownRoot)
{
    // "a/b/c.txt" opens "a", then "b" inside it, and returns b's descriptor with "c.txt". A path
    // with one component opens nothing and returns a duplicate of the root.
    const QStringList components = relativePath.split(QLatin1Char('/'));
    // A duplicate, because the loop replaces and closes the descriptor it holds, while the caller
    // goes on using `root`.
    Descriptor folder(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    if (folder.get() < 0)
        throwSystemError(errno, shownRoot);
    for (qsizetype i = 0; i + 1 < components.size(); ++i)
        folder = openFolder(folder.get(), nativeName(components[i]), shownRoot + QLatin1Char('/') + relativePath);
    return {std::move(folder), nativeName(components.constLast())};
}

// Reads up to one chunk, retrying an interrupted read; 0 at the end.
qint64 readChunk(int fd, QByteArray& chunk, const QString& shownPath)
{
    for (;;) {
        // Asks for the buffer's full size. Only the first `got` bytes are fresh afterwards; the
        // rest is left over or uninitialized.
        const ssize_t got = ::read(fd, chunk.data(), static_cast<size_t>(chunk.size()));
        if (got >= 0)
            return got;
        if (errno != EINTR)
            throwSystemError(errno, shownPath);
    }
}

// Streams the open file into the hash in chunks, holding its length to
// `expectedSize` and the limit.
void hashOpenFile(int fd, qint64 expectedSize, QCryptographicHash& hash, qint64 maxBytes, const std::stop_token& token)
{
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    qint64 read = 0;
    while (const qint64 got = readChunk(fd, chunk, QString())) {
        throwIfCancelled(token);
        // Compared by subtraction so the sum cannot overflow: with a limit of 10 and 8 bytes read,
        // a further 3 exceed the remaining 2.
        if (got > maxBytes - read)
            throw Error::tooLarge(tooLargeMessage);
        read += got;
        hash.addData(QByteArrayView(chunk.constData(), got));
    }
    // `expectedSize` was taken before the file was opened, so a file that grew or shrank since
    // then is caught here.
    if (read != expectedSize)
        throw Error::readFailed(changedMessage);
}

QString hexOf(QCryptographicHash& hash)
{
    // Reads the finished hash as lower-case hex, 64 characters for SHA-256.
    return QString::fromLatin1(hash.result().toHex());
}

// A fixed width and byte order make the digest the same on every machine. For 258 the loop stores
// 2 in the last byte and 1 in the one before it, the other six being zero.
void appendBigEndian(QCryptographicHash& hash, quint64 value)
{
    char bytes[8];
    for (int i = 7; i >= 0; --i) {
        bytes[i] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    hash.addData(QByteArrayView(bytes, 8));
}

// One object shared by the whole recursion: the limits stay fixed while `entries` and `totalBytes`
// grow across all folders. The token is held by reference and has to outlive the walk.
struct Walk {
    qint64 maxBytes;
    int maxEntries;
    int maxDepth;
    const std::stop_token& token;
    QString shownRoot;
    std::vector<Entry> entries;
    qint64 totalBytes = 0;
};

// Lists one folder level, depth first, through its descriptor.
void collectEntries(Walk& walk, int folderFd, const QString& relativePrefix, int depth)
{
    throwIfCancelled(walk.token);
    // The package root has depth 0. With a limit of 2, "a/b" may be listed, while a folder "a/b/c"
    // is refused even when empty.
    if (depth > walk.maxDepth)
        throw Error::tooLarge(QStringLiteral("RTFD package folders are nested too deeply"));
    // closedir also closes the descriptor the listing was made from, and `folderFd` is still
    // needed below for fstatat and openFolder, so the listing gets a duplicate.
    const int listingFd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    DIR* listing = listingFd >= 0 ? ::fdopendir(listingFd) : nullptr;
    if (!listing) {
        // fdopendir takes over the descriptor only when it succeeds.
        if (listingFd >= 0)
            ::close(listingFd);
        throw Error::readFailed(QStringLiteral("the RTFD package could not be enumerated"));
    }
    struct Child {
        QByteArray name;
    };
    // The names are gathered and the listing closed before any subfolder is entered, so the
    // recursion keeps no directory stream open per level.
    std::vector<Child> children;
    // readdir returns null both at the end and on failure; errno tells them apart only if it was
    // zero before the call, hence the reset after each entry too.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            children.push_back({name});
        errno = 0;
    }
    // Saved at once, since closedir may overwrite errno.
    const int listingError = errno;
    ::closedir(listing);
    if (listingError != 0)
        throwSystemError(listingError, walk.shownRoot + QLatin1Char('/') + relativePrefix);

    for (const Child& child : children) {
        throwIfCancelled(walk.token);
        // Folders count as well as files. The test comes before the entry is added, so exactly
        // `maxEntries` entries still pass.
        if (static_cast<qsizetype>(walk.entries.size()) >= walk.maxEntries)
            throw Error::tooLarge(QStringLiteral("RTFD package contains too many files or folders"));
        const QString name = QFile::decodeName(child.name);
        const QString relative = relativePrefix.isEmpty() ? name : relativePrefix + QLatin1Char('/') + name;
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || relative.toUtf8().size() > longestRelativePath)
            throw Error::readFailed(QStringLiteral("RTFD package contains an invalid file path"));
        struct stat status {};
        // Looked up through the folder's descriptor without following a link, so a link is seen as
        // a link and refused.
        if (::fstatat(folderFd, child.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            throwSystemError(errno, walk.shownRoot + QLatin1Char('/') + relative);
        if (S_ISLNK(status.st_mode))
            throw Error::readFailed(outsideMessage);
        if (S_ISDIR(status.st_mode)) {
            // Recorded before its contents are listed, so an empty folder is an entry too and
            // takes part in the digest.
            walk.entries.push_back({relative, true, 0});
            const Descriptor sub = openFolder(folderFd, child.name, walk.shownRoot + QLatin1Char('/') + relative);
            collectEntries(walk, sub.get(), relative, depth + 1);
            continue;
        }
        if (!S_ISREG(status.st_mode) || status.st_size < 0)
            throw Error::readFailed(QStringLiteral("RTFD packages may contain only readable regular files and folders"));
        // `totalBytes` never passes the limit, so the subtraction gives the room left without
        // overflow. This check is made from listed sizes, before any content is read.
        if (status.st_size > walk.maxBytes - walk.totalBytes)
            throw Error::tooLarge(tooLargeMessage);
        walk.totalBytes += status.st_size;
        walk.entries.push_back({relative, false, static_cast<qint64>(status.st_size)});
    }
}

bool isPackageName(const QString& path)
{
    // The text after the last dot decides, in any case: "note.RTFD" passes, "note.rtfd.bak" does
    // not.
    return QFileInfo(path).suffix().compare(QLatin1String("rtfd"), Qt::CaseInsensitive) == 0;
}

Result digestOfFile(const QString& path, const struct stat& status, qint64 maxBytes, const std::stop_token& token)
{
    // An oversized file is refused from its listed size, before it is opened.
    if (status.st_size < 0 || status.st_size > maxBytes)
        throw Error::tooLarge(tooLargeMessage);
    const Descriptor file = openRegularFile(AT_FDCWD, nativeName(path), path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The size comes from the lstat in digest(), so a file of another length swapped in since then
    // fails as changed.
    hashOpenFile(file.get(), status.st_size, hash, maxBytes, token);
    return {hexOf(hash), false, static_cast<qint64>(status.st_size), {}};
}

Result digestOfPackage(const QString& path, qint64 maxBytes, int maxEntries, int maxDepth, const std::stop_token& token,
    const std::function<void()>& afterListing)
{
    if (!isPackageName(path))
        throw Error::readFailed(QStringLiteral("select a document file or an RTFD document package"));
    // Held until the digest is finished. Listing and hashing both start from this descriptor, so
    // renaming or replacing the folder at `path` cannot switch them to another one.
    const Descriptor root = openFolder(AT_FDCWD, nativeName(path), path);
    Walk walk{maxBytes, maxEntries, maxDepth, token, path, {}, 0};
    collectEntries(walk, root.get(), QString(), 0);
    // Folders alone do not make a document: a package holding nothing but empty folders is
    // refused.
    if (std::none_of(walk.entries.begin(), walk.entries.end(), [](const Entry& e) { return !e.isDirectory; }))
        throw Error::noReadableText(QStringLiteral("the RTFD package contains no files"));
    // UTF-8 byte order: a folder before what it holds, "a b" before "a/b".
    std::sort(walk.entries.begin(), walk.entries.end(), [](const Entry& a, const Entry& b) {
        const QByteArray left = a.relativePath.toUtf8();
        const QByteArray right = b.relativePath.toUtf8();
        // readdir gives no fixed order, so sorting keeps the digest stable. Bytes are compared as
        // unsigned because plain char may be signed, which would put a name starting with 0xC3
        // before "a".
        return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
            [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    });
    // Runs after the sizes are recorded and before any file is opened, so a change of length made
    // here shows up as a mismatch in hashOpenFile.
    if (afterListing)
        afterListing();

    QCryptographicHash hash(QCryptographicHash::Sha256);
    // sizeof takes in the terminating zero, unlike a string length.
    hash.addData(QByteArrayView(domain, sizeof(domain)));
    for (const Entry& entry : walk.entries) {
        throwIfCancelled(token);
        const QByteArray relative = entry.relativePath.toUtf8();
        // A record is the kind byte, path length, path, byte count and, for a file, its contents.
        // The lengths mark where path and contents end, so two different packages cannot run
        // together into the same byte stream. A folder "a" gives 0, the length 1, "a" and the
        // count 0. Changing this order changes every package digest.
        const char kind = entry.isDirectory ? 0 : 1;
        hash.addData(QByteArrayView(&kind, 1));
        appendBigEndian(hash, static_cast<quint64>(relative.size()));
        hash.addData(relative);
        appendBigEndian(hash, static_cast<quint64>(entry.byteCount));
        if (entry.isDirectory)
            continue;
        const auto [parent, name] = openParentOf(root.get(), entry.relativePath, path);
        const Descriptor file = openRegularFile(parent.get(), name, path + QLatin1Char('/') + entry.relativePath);
        // `maxBytes` bounds this file alone. The sum was bounded during listing, and the exact
        // size match keeps it valid.
        hashOpenFile(file.get(), entry.byteCount, hash, maxBytes, token);
    }
    return {hexOf(hash), true, walk.totalBytes, std::move(walk.entries)};
}

// Copies the open file into a new 0600 file `name` below `parent`.
void copyOpenFile(int input, int parent, const QByteArray& name, const QString& shownTarget, qint64 expectedSize,
    const std::stop_token& token)
{
    // O_EXCL makes an existing name an error, so a copy never overwrites a file or writes through
    // a link.
    const Descriptor output(::openat(parent, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (output.get() < 0)
        throwSystemError(errno, shownTarget);
    if (::fchmod(output.get(), 0600) != 0) // whatever the umask
        throwSystemError(errno, shownTarget);
    QByteArray chunk(chunkBytes, Qt::Uninitialized);
    qint64 copied = 0;
    while (const qint64 got = readChunk(input, chunk, shownTarget)) {
        throwIfCancelled(token);
        // Surplus bytes are refused before their chunk is written, so the copy never grows past
        // `expectedSize`.
        if (got > expectedSize - copied)
            throw Error::readFailed(changedMessage);
        // write may take fewer bytes than offered; the loop goes on from the first unwritten one.
        for (qint64 written = 0; written < got;) {
            const ssize_t put = ::write(output.get(), chunk.constData() + written, static_cast<size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                throwSystemError(errno, shownTarget);
            }
            written += put;
        }
        copied += got;
    }
    if (copied != expectedSize)
        throw Error::readFailed(changedMessage);
}

void makeFolder(int parent, const QByteArray& name, const QString& shownPath)
{
    // Fails when the name exists, so a package is never merged into a folder already there.
    if (::mkdirat(parent, name.constData(), 0700) != 0)
        throwSystemError(errno, shownPath);
    // Reopened without following a link, so the mode is set through the descriptor of a real
    // folder.
    const Descriptor made = openFolder(parent, name, shownPath);
    if (::fchmod(made.get(), 0700) != 0) // whatever the umask
        throwSystemError(errno, shownPath);
}

} // namespace

Result digest(const QString& path, qint64 maxBytes, int maxEntries, int maxDepth, std::stop_token token)
{
    return digest(path, maxBytes, maxEntries, maxDepth, std::move(token), {});
}

Result digest(const QString& path, qint64 maxBytes, int maxEntries, int maxDepth, std::stop_token token,
    const std::function<void()>& afterListing)
{
    throwIfCancelled(token);
    struct stat status {};
    // lstat describes the path itself, so a link is refused here instead of being judged by its
    // target.
    if (::lstat(nativeName(path).constData(), &status) != 0)
        throwSystemError(errno, path);
    if (S_ISLNK(status.st_mode))
        throw Error::readFailed(QStringLiteral("symbolic links cannot be used as research originals"));
    if (S_ISREG(status.st_mode))
        return digestOfFile(path, status, maxBytes, token);
    if (S_ISDIR(status.st_mode))
        return digestOfPackage(path, maxBytes, maxEntries, maxDepth, token, afterListing);
    throw Error::readFailed(QStringLiteral("select a document file or an RTFD document package"));
}

// Copies what `entries` lists and does not list the source again, so files added since the digest
// are left out. For a plain file, `entries` is not used and `byteCount` is the size to match; for
// a package, each entry carries its own.
void copyPackage(bool isPackage, qint64 byteCount, const std::vector<Entry>& entries, const QString& source,
    const QString& destination, std::stop_token token)
{
    const QFileInfo target(destination);
    // The destination's parent folder has to exist already and may not itself be a link.
    const Descriptor destinationParent = openFolder(AT_FDCWD, nativeName(target.path()), target.path());
    if (!isPackage) {
        const Descriptor input = openRegularFile(AT_FDCWD, nativeName(source), source);
        copyOpenFile(input.get(), destinationParent.get(), nativeName(target.fileName()), destination, byteCount, token);
        return;
    }
    makeFolder(destinationParent.get(), nativeName(target.fileName()), destination);
    const Descriptor destinationRoot = openFolder(destinationParent.get(), nativeName(target.fileName()), destination);
    const Descriptor sourceRoot = openFolder(AT_FDCWD, nativeName(source), source);
    // Relies on the order digest() leaves: a folder comes before what it holds, so the target
    // folders openParentOf enters have already been made.
    for (const Entry& entry : entries) {
        throwIfCancelled(token);
        const QString shownTarget = destination + QLatin1Char('/') + entry.relativePath;
        const auto [targetParent, targetName] = openParentOf(destinationRoot.get(), entry.relativePath, destination);
        if (entry.isDirectory) {
            makeFolder(targetParent.get(), targetName, shownTarget);
            continue;
        }
        // Declared outside the try block so the open file outlives it, while the source's parent
        // folder is closed at the block's end.
        Descriptor input;
        // The digest saw a regular file here, so a link or folder now in its place means a change
        // and is reported as one. A std::system_error is not caught and keeps its own code.
        try {
            const auto [sourceParent, sourceName] = openParentOf(sourceRoot.get(), entry.relativePath, source);
            input = openRegularFile(sourceParent.get(), sourceName, source + QLatin1Char('/') + entry.relativePath);
        } catch (const Error&) {
            throw Error::readFailed(QStringLiteral("the RTFD package changed during import; save it and try again"));
        }
        // The listed size is enforced again, so a file whose length has changed since the digest
        // ends the copy.
        copyOpenFile(input.get(), targetParent.get(), targetName, shownTarget, entry.byteCount, token);
    }
}

} // namespace qm::ResearchOriginalSnapshot
