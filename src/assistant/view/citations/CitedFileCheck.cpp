// SPDX-License-Identifier: GPL-3.0-or-later
#include "CitedFileCheck.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMimeDatabase>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

using Outcome = CitedFileVerdict::Outcome;

// Types the desktop would run rather than show.
bool isRunnable(const QMimeType& type)
{
    // `inherits` also matches types derived from a listed one, so a special kind of shell script
    // is caught through `application/x-shellscript`.
    static const char* const runnable[] = {
        "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
        "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
        "application/x-msdownload", "application/x-msi", "application/vnd.appimage",
        "application/x-perl", "text/x-python", "text/x-python3", "application/x-ruby",
        "application/javascript", "application/x-java-archive", "application/x-java-jnlp-file",
        "application/vnd.flatpak.ref", "application/x-deb", "application/x-rpm"};
    for (const char* name : runnable)
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    return false;
}

// Owns one file descriptor and closes it on every return path. Copying is disabled because two
// owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        // A failed `open` gives -1, which must not be closed.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

// Opens the path once and takes file facts, digest and leading bytes from that descriptor. Every
// result but `accepted` carries an empty path.
CitedFileVerdict checkCitedFile(const QString& path, const std::optional<QString>& expectedSha256)
{
    const QByteArray encoded = QFile::encodeName(path);
    // O_NOFOLLOW refuses a link in the last place; O_NONBLOCK keeps a pipe or
    // device put there from holding the worker.
    const Descriptor file(::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // `errno` is read before another call can overwrite it. ENOENT and ENOTDIR mean that nothing
    // exists at this path; other failures, such as ELOOP for a link refused by O_NOFOLLOW, count
    // as rejected.
    if (file.get() < 0)
        return {errno == ENOENT || errno == ENOTDIR ? Outcome::missing : Outcome::rejected, {}};
    struct stat facts {};
    // `fstat` asks about the opened file, not whatever the path names by now. One execute bit is
    // enough to reject: 0644 & 0111 is 0, but 0744 & 0111 is 0100.
    if (::fstat(file.get(), &facts) != 0 || !S_ISREG(facts.st_mode) || (facts.st_mode & 0111) != 0)
        return {Outcome::rejected, {}};

    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray head;
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {Outcome::rejected, {}};
        if (got == 0)
            break;
        // Keeps at most the first 4096 bytes for type detection, however the reads are split. If
        // the first read gives 1000 bytes, the next may add up to 3096.
        if (head.size() < 4096)
            head.append(buffer.data(), std::min<qsizetype>(got, 4096 - head.size()));
        hash.addData(QByteArrayView(buffer.data(), got));
    }
    const QMimeDatabase types;
    // Content and name are judged apart, and either can reject. A file called notes.txt that
    // starts with a shell shebang fails by content, while plain text with a Python extension fails
    // by name.
    if (isRunnable(types.mimeTypeForData(head))
        || isRunnable(types.mimeTypeForFile(path, QMimeDatabase::MatchExtension)))
        return {Outcome::rejected, {}};
    // `toHex` writes lower-case digits, so the expected digest is lowered to match.
    if (expectedSha256 && QString::fromLatin1(hash.result().toHex()) != expectedSha256->toLower())
        return {Outcome::rejected, {}};
    return {Outcome::accepted, QFileInfo(path).absoluteFilePath()};
}

} // namespace qm

#include "AssistantCitationPresentation.h"

namespace qm {

CitedFileVerdict checkCitationFile(const AssistantRAGCitation& citation, const std::optional<QString>& storedCopy)
{
    const std::optional<QUrl> url = citationDocumentURL(citation);
    // A plain document is checked without a digest. The default verdict, used when there is no
    // URL, is `missing`.
    if (!citation.attachmentID)
        return url ? checkCitedFile(url->toLocalFile(), std::nullopt) : CitedFileVerdict{};
    // Without a saved digest an attachment's content cannot be compared, so it is rejected before
    // any file is read.
    if (!citation.contentDigest)
        return {CitedFileVerdict::Outcome::rejected, {}};
    if (storedCopy) {
        // A stored copy that is missing or rejected does not end the check; the file at the
        // citation's own URL is tried next against the same digest.
        const CitedFileVerdict stored = checkCitedFile(*storedCopy, citation.contentDigest);
        if (stored.outcome == CitedFileVerdict::Outcome::accepted)
            return stored;
    }
    return url ? checkCitedFile(url->toLocalFile(), citation.contentDigest) : CitedFileVerdict{};
}

} // namespace qm
