// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ArtifactIntegrity.h"

#include "base/Json.h"
#include "models/ModelMessages.h"
#include "models/SHA256Digest.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_set>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

// ---------------------------------------------------------------------------
// PersistedFileIdentity

bool ArtifactIntegrity::PersistedFileIdentity::isPlausible() const
{
    constexpr qint64 maxNanoseconds = 999'999'999;
    // A default-constructed identity fails here, because its device, inode and both times are
    // zero. A size of zero passes, since an empty file is still a regular file.
    return device != 0 && inode != 0 && size >= 0 && modificationSeconds >= 1 && modificationNanoseconds >= 0
        && modificationNanoseconds <= maxNanoseconds && statusChangeSeconds >= 1 && statusChangeNanoseconds >= 0
        && statusChangeNanoseconds <= maxNanoseconds;
}

QJsonObject ArtifactIntegrity::PersistedFileIdentity::toJson() const
{
    return QJsonObject{
        {QStringLiteral("device"), static_cast<qint64>(device)},
        {QStringLiteral("inode"), static_cast<qint64>(inode)},
        {QStringLiteral("size"), size},
        {QStringLiteral("modificationSeconds"), modificationSeconds},
        {QStringLiteral("modificationNanoseconds"), modificationNanoseconds},
        {QStringLiteral("statusChangeSeconds"), statusChangeSeconds},
        {QStringLiteral("statusChangeNanoseconds"), statusChangeNanoseconds},
    };
}

std::optional<ArtifactIntegrity::PersistedFileIdentity>
ArtifactIntegrity::PersistedFileIdentity::fromJson(const QJsonObject& object)
{
    const auto device = json::uint64Value(object, QStringLiteral("device"));
    const auto inode = json::uint64Value(object, QStringLiteral("inode"));
    const auto size = json::int64Value(object, QStringLiteral("size"));
    const auto mSeconds = json::int64Value(object, QStringLiteral("modificationSeconds"));
    const auto mNanos = json::int64Value(object, QStringLiteral("modificationNanoseconds"));
    const auto cSeconds = json::int64Value(object, QStringLiteral("statusChangeSeconds"));
    const auto cNanos = json::int64Value(object, QStringLiteral("statusChangeNanoseconds"));
    if (!device || !inode || !size || !mSeconds || !mNanos || !cSeconds || !cNanos)
        return std::nullopt;
    // The values follow the order in which the struct declares its fields. Several neighbours
    // share a type, so a swapped pair would compile without complaint and never equal a real
    // identity.
    return PersistedFileIdentity{*device, *inode, *size, *mSeconds, *mNanos, *cSeconds, *cNanos};
}

// ---------------------------------------------------------------------------
// VerificationError

ArtifactIntegrity::VerificationError::VerificationError(Kind kind, QString text, qint64 expectedCount,
                                                        qint64 actualCount, QString expectedDigest,
                                                        QString actualDigest)
    : std::runtime_error("artifact verification failed")
    , m_kind(kind)
    , m_text(std::move(text))
    , m_expectedCount(expectedCount)
    , m_actualCount(actualCount)
    , m_expectedDigest(std::move(expectedDigest))
    , m_actualDigest(std::move(actualDigest))
{
    // what() carries the user message so that generic handlers show it too.
    static_cast<std::runtime_error&>(*this) = std::runtime_error(message().toStdString());
}

ArtifactIntegrity::VerificationError ArtifactIntegrity::VerificationError::invalidManifestDigest(const QString& digest)
{
    return VerificationError(Kind::invalidManifestDigest, digest, 0, 0, {}, {});
}

ArtifactIntegrity::VerificationError ArtifactIntegrity::VerificationError::missingFile(const QString& name)
{
    return VerificationError(Kind::missingFile, name, 0, 0, {}, {});
}

ArtifactIntegrity::VerificationError ArtifactIntegrity::VerificationError::byteCountMismatch(qint64 expected,
                                                                                            qint64 actual)
{
    return VerificationError(Kind::byteCountMismatch, {}, expected, actual, {}, {});
}

ArtifactIntegrity::VerificationError ArtifactIntegrity::VerificationError::digestMismatch(const QString& expected,
                                                                                         const QString& actual)
{
    return VerificationError(Kind::digestMismatch, {}, 0, 0, expected, actual);
}

ArtifactIntegrity::VerificationError
ArtifactIntegrity::VerificationError::fileChangedDuringVerification(const QString& name)
{
    return VerificationError(Kind::fileChangedDuringVerification, name, 0, 0, {}, {});
}

QString ArtifactIntegrity::VerificationError::message() const
{
    switch (m_kind) {
    case Kind::invalidManifestDigest:
        return QStringLiteral("Invalid SHA-256 digest in artifact manifest: ") + m_text;
    case Kind::missingFile:
        return QStringLiteral("Downloaded artifact is missing: ") + m_text;
    case Kind::byteCountMismatch:
        // Each arg() call fills the lowest-numbered marker still left, so the expected count has
        // to come first.
        return QStringLiteral("Artifact size mismatch (expected %1 bytes, got %2)").arg(m_expectedCount).arg(m_actualCount);
    case Kind::digestMismatch:
        return QStringLiteral("Artifact SHA-256 mismatch (expected %1, got %2)").arg(m_expectedDigest, m_actualDigest);
    case Kind::fileChangedDuringVerification:
        return QStringLiteral("Artifact changed while it was being verified: ") + m_text;
    }
    // Reached only if the kind holds a value outside the enumeration. Leaving out a default case
    // lets the compiler warn when a new kind has no text.
    return {};
}

QString ArtifactIntegrity::VerificationError::localizedDescription() const
{
    using modelmessages::localized;
    // These are the sentences of message() with %@ in place of each value, so a change of wording
    // has to be made in both.
    switch (m_kind) {
    case Kind::invalidManifestDigest: return localized(u"Invalid SHA-256 digest in artifact manifest: %@"_qs, {m_text});
    case Kind::missingFile: return localized(u"Downloaded artifact is missing: %@"_qs, {m_text});
    case Kind::byteCountMismatch:
        return localized(u"Artifact size mismatch (expected %@ bytes, got %@)"_qs,
                         {QString::number(m_expectedCount), QString::number(m_actualCount)});
    case Kind::digestMismatch:
        return localized(u"Artifact SHA-256 mismatch (expected %@, got %@)"_qs, {m_expectedDigest, m_actualDigest});
    case Kind::fileChangedDuringVerification:
        return localized(u"Artifact changed while it was being verified: %@"_qs, {m_text});
    }
    return message();
}

bool ArtifactIntegrity::VerificationError::operator==(const VerificationError& other) const
{
    // The what() text is left out, as the constructor derives it from the fields compared here.
    return m_kind == other.m_kind && m_text == other.m_text && m_expectedCount == other.m_expectedCount
        && m_actualCount == other.m_actualCount && m_expectedDigest == other.m_expectedDigest
        && m_actualDigest == other.m_actualDigest;
}

// ---------------------------------------------------------------------------
// Digest form

bool containsNonHexDigit(const QString& text)
{
    for (const QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool letter = c >= u'a' && c <= u'f';
        if (!digit && !letter)
            return true;
    }
    return false;
}

bool isLowerHexDigest(const QString& text)
{
    // The length test is also what refuses an empty text, in which no bad digit can be found.
    return text.size() == 64 && !containsNonHexDigit(text);
}

bool isGitObjectID(const QString& text)
{
    return text.size() == 40 && !containsNonHexDigit(text);
}

bool isPinnedDigest(const QString& text)
{
    // The two forms differ in length, 64 against 40, so a digest can never be both and verify()
    // can choose the hash from the text alone.
    return isLowerHexDigest(text) || isGitObjectID(text);
}

namespace {

using Identity = ArtifactIntegrity::PersistedFileIdentity;
using Error = ArtifactIntegrity::VerificationError;

// One status reading: the stored identity plus the file mode, which takes part
// in every stability comparison but is not stored.
struct Reading {
    Identity identity;
    mode_t mode = 0;

    // Two readings agree only if the file is the same, its size and both times are the same, and
    // its type and permission bits have not changed.
    bool agrees(const Reading& other) const { return identity == other.identity && mode == other.mode; }
};

Reading readingOf(const struct stat& st)
{
    // Converts the platform's own stat types to the fixed-width fields that are compared, hashed
    // for the memo and written to JSON.
    Reading r;
    r.identity.device = static_cast<quint64>(st.st_dev);
    r.identity.inode = static_cast<quint64>(st.st_ino);
    r.identity.size = static_cast<qint64>(st.st_size);
    r.identity.modificationSeconds = static_cast<qint64>(st.st_mtim.tv_sec);
    r.identity.modificationNanoseconds = static_cast<qint64>(st.st_mtim.tv_nsec);
    r.identity.statusChangeSeconds = static_cast<qint64>(st.st_ctim.tv_sec);
    r.identity.statusChangeNanoseconds = static_cast<qint64>(st.st_ctim.tv_nsec);
    r.mode = st.st_mode;
    return r;
}

// The identity of an open descriptor; no value when it cannot be read or is
// not a regular file.
std::optional<Reading> descriptorReading(int fd)
{
    struct stat st {};
    // fstat() describes the file that was opened, whatever the path names by now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return readingOf(st);
}

// The identity of the path itself, not following a final link; only a regular
// file gives a value.
std::optional<Reading> pathReading(const QByteArray& path)
{
    struct stat st {};
    // lstat() describes a symbolic link itself, so a link put in the file's place fails the
    // regular-file test instead of passing as its target.
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return readingOf(st);
}

bool pathAgrees(const QByteArray& path, const Reading& reference)
{
    // Gives false as well when the path is gone or unreadable. As device and inode take part,
    // another file renamed into place is noticed even if its size and bytes are the same.
    const auto now = pathReading(path);
    return now && now->agrees(reference);
}

bool descriptorAgrees(int fd, const Reading& reference)
{
    // Catches a write to the file already open, which shows in its size or times while the path
    // still leads to the same inode.
    const auto now = descriptorReading(fd);
    return now && now->agrees(reference);
}

QString lastComponent(const QString& path)
{
    // Errors carry the bare file name, not the folder it lies in.
    return QFileInfo(path).fileName();
}

// An open, read-only descriptor closed when it goes out of scope.
class OpenFile {
public:
    OpenFile(const QString& path, const QByteArray& native) : m_name(lastComponent(path))
    {
        // O_NONBLOCK keeps a FIFO planted at the path from hanging the open;
        // it has no effect on reads of a regular file.
        m_fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (m_fd < 0) {
            const int error = errno;
            // Only a path that does not exist, or whose parent is not a folder, counts as missing.
            // Other failures, such as ELOOP from O_NOFOLLOW on a final link or a refused
            // permission, are reported as a change. Throwing from the constructor leaks nothing,
            // since no descriptor was obtained.
            if (error == ENOENT || error == ENOTDIR)
                throw Error::missingFile(m_name);
            throw Error::fileChangedDuringVerification(m_name);
        }
    }
    ~OpenFile() { close(); }
    // A copy would close the same descriptor number a second time, perhaps after the system had
    // given it to another file.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return m_fd; }
    // The open file's reading; one that cannot be read, or that is no longer
    // a regular file, counts as changed.
    Reading reading() const
    {
        const auto now = descriptorReading(m_fd);
        if (!now)
            throw Error::fileChangedDuringVerification(m_name);
        return *now;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks the descriptor as gone, so that the destructor does nothing after an explicit
        // close().
        m_fd = -1;
    }

private:
    QString m_name;
    int m_fd = -1;
};

// Takes the error number as an argument, so the caller reads errno before another call can
// overwrite it.
[[noreturn]] void throwPosix(int error, const char* call)
{
    throw std::system_error(error, std::generic_category(), call);
}

// Hashes an open descriptor from offset 0 through one 1 MiB buffer: its
// SHA-256, or with `gitObjectSize` its git object id (SHA-1 of the header
// "blob <size>" and a zero byte, then the bytes).
QString hashDescriptor(int fd, std::optional<qint64> gitObjectSize = std::nullopt)
{
    // Reading starts at the first byte wherever the descriptor's offset stands, so the digest
    // covers the whole file.
    if (::lseek(fd, 0, SEEK_SET) < 0)
        throwPosix(errno, "lseek");
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The context is freed on every way out, including the throws in the read loop.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // OpenSSL reports through its own error queue and not errno, so both failures are given a
    // fixed error number.
    if (!context || EVP_DigestInit_ex(context.get(), gitObjectSize ? EVP_sha1() : EVP_sha256(), nullptr) != 1)
        throwPosix(ENOMEM, "EVP_DigestInit_ex");
    if (gitObjectSize) {
        // For a file of 5 bytes this is "blob 5" and a zero byte, 7 bytes in all. The size comes
        // from the caller's earlier reading. If the length has changed since then the digest is
        // meaningless, which is why verify() checks stability before it compares.
        const QByteArray header = "blob " + QByteArray::number(*gitObjectSize) + '\0';
        EVP_DigestUpdate(context.get(), header.constData(), std::size_t(header.size()));
    }
    // The buffer lives on the heap, as 1 MiB could overrun the small stack of a worker thread.
    std::vector<unsigned char> buffer(static_cast<size_t>(ArtifactIntegrity::readChunkSize));
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count == 0)
            break;
        if (count < 0) {
            // A signal arrived before any byte was read, so the offset has not moved and the read
            // can simply be repeated.
            if (errno == EINTR)
                continue;
            throwPosix(errno, "read");
        }
        // A read may return less than a full buffer, so only the bytes just read are hashed; the
        // rest is left from an earlier pass.
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(count));
    }
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()), &length);
    // The array was sized for the longest digest and is cut to the real one: 32 bytes for SHA-256
    // or 20 for SHA-1, which make 64 or 40 hexadecimal digits.
    digest.resize(static_cast<qsizetype>(length));
    return SHA256Digest::hexString(digest);
}

// ---------------------------------------------------------------------------
// The process-wide memo of verified identities, first in, first out.

struct VerificationKey {
    // The pinned size and digest belong to the key along with the identity, so a file accepted
    // against one pin does not count as accepted against another.
    Identity identity;
    qint64 expectedByteCount = 0;
    QString expectedSHA256;

    bool operator==(const VerificationKey&) const = default;
};

struct VerificationKeyHash {
    size_t operator()(const VerificationKey& key) const noexcept
    {
        size_t seed = qHash(key.expectedSHA256);
        // The seed's own shifts enter each step, which makes the result depend on the order of the
        // values. A field added to the key's comparison should be mixed in below too, or keys
        // differing only there will collide.
        const auto mix = [&seed](quint64 value) { seed ^= std::hash<quint64>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
        mix(key.identity.device);
        mix(key.identity.inode);
        mix(static_cast<quint64>(key.identity.size));
        mix(static_cast<quint64>(key.identity.modificationSeconds));
        mix(static_cast<quint64>(key.identity.modificationNanoseconds));
        mix(static_cast<quint64>(key.identity.statusChangeSeconds));
        mix(static_cast<quint64>(key.identity.statusChangeNanoseconds));
        mix(static_cast<quint64>(key.expectedByteCount));
        return seed;
    }
};

// Keeps each key twice: in a set for fast lookup and in a queue that remembers age. Both are
// changed together under one lock and hold the same keys between calls.
class VerificationMemo {
public:
    static VerificationMemo& shared()
    {
        // A local static is initialised once even when several threads arrive together.
        static VerificationMemo memo;
        return memo;
    }

    bool contains(const VerificationKey& key)
    {
        // The lock covers this one lookup and is not held while a file is hashed. Two threads may
        // therefore hash the same file at once, and the later insert() finds the key present.
        std::lock_guard lock(m_lock);
        return m_entries.contains(key);
    }

    void insert(const VerificationKey& key)
    {
        std::lock_guard lock(m_lock);
        // A known key is not queued again. Otherwise the eviction of its older copy would take it
        // out of the set while the newer copy was still queued.
        if (!m_entries.insert(key).second)
            return;
        m_order.push_back(key);
        // With 512 keys held, the 513th pushes out the oldest. A forgotten file is still valid; it
        // is merely hashed again at its next check.
        while (m_order.size() > static_cast<size_t>(ArtifactIntegrity::memoCapacity)) {
            // The set is cleared first, because front() refers to the element that pop_front()
            // destroys.
            m_entries.erase(m_order.front());
            m_order.pop_front();
        }
    }

private:
    std::mutex m_lock;
    std::unordered_set<VerificationKey, VerificationKeyHash> m_entries;
    std::deque<VerificationKey> m_order;
};


} // namespace

// ---------------------------------------------------------------------------
// Operations

ArtifactIntegrity::PersistedFileIdentity ArtifactIntegrity::verify(const QString& path, qint64 expectedByteCount,
                                                                   const QString& expectedSHA256, bool bypassMemo,
                                                                   const VerifyHooks& hooks)
{
    // Checked before the file is touched, so a malformed pin is reported even when the file is
    // missing. It also ensures that the digest has one of the two lengths told apart below.
    if (!isPinnedDigest(expectedSHA256))
        throw Error::invalidManifestDigest(expectedSHA256);
    const bool gitObject = isGitObjectID(expectedSHA256);

    const QByteArray native = QFile::encodeName(path);
    for (int attempt = 1;; ++attempt) {
        // Opened anew on each attempt, so that a file renamed into place during the first is the
        // one read in the second. The descriptor closes at the end of each pass.
        OpenFile file(path, native);
        const Reading first = file.reading();
        // Runs once per attempt, so an observer may be called twice with different identities.
        if (hooks.identityKnown)
            hooks.identityKnown(first.identity);
        // A wrong size is final: it throws at once, without a second attempt and without reading
        // the contents.
        if (first.identity.size != expectedByteCount)
            throw Error::byteCountMismatch(expectedByteCount, first.identity.size);

        // Shows whether the path still names the file that was opened; it may have been replaced
        // since.
        bool stable = pathAgrees(native, first);
        if (stable) {
            const VerificationKey key{first.identity, expectedByteCount, expectedSHA256};
            // Skipping the memo affects only this lookup. A successful forced check is still
            // recorded below.
            if (!bypassMemo && VerificationMemo::shared().contains(key)) {
                // Both are read again after the lookup, so a remembered result is returned only if
                // the file still has the identity that was looked up. This costs two status calls
                // and no reading of contents.
                if (descriptorAgrees(file.fd(), first) && pathAgrees(native, first))
                    return first.identity;
                stable = false;
            } else {
                // Not called on a memo hit, because nothing is hashed then.
                if (hooks.beforeHashing)
                    hooks.beforeHashing();
                const QString digest = gitObject ? hashDescriptor(file.fd(), first.identity.size)
                                                 : hashDescriptor(file.fd());
                // A change during hashing is reported as a change, not as a wrong digest.
                if (descriptorAgrees(file.fd(), first) && pathAgrees(native, first)) {
                    if (digest != expectedSHA256)
                        throw Error::digestMismatch(expectedSHA256, digest);
                    // Only a stable file with the right digest gets here, so failures are never
                    // remembered and are hashed again next time.
                    VerificationMemo::shared().insert(key);
                    return first.identity;
                }
                stable = false;
            }
        }
        // The first unstable pass falls through to a fresh attempt, and the second gives up. A
        // file that is constantly written therefore cannot hold the caller in the loop.
        if (attempt >= 2)
            throw Error::fileChangedDuringVerification(lastComponent(path));
    }
}

ArtifactIntegrity::PersistedFileIdentity ArtifactIntegrity::verifyFile(const QString& path, qint64 expectedByteCount,
                                                                       const QString& expectedSHA256,
                                                                       bool bypassMemo, const VerifyHooks& hooks)
{
    return verify(path, expectedByteCount, expectedSHA256, bypassMemo, hooks);
}

ArtifactIntegrity::PersistedFileIdentity ArtifactIntegrity::currentIdentity(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    for (int attempt = 1;; ++attempt) {
        OpenFile file(path, native);
        const Reading first = file.reading();
        // The path is read before and after the descriptor, so a replacement between the readings
        // shows up as a disagreement. All of them are compared with the first reading.
        const bool pathStable = pathAgrees(native, first);
        const bool descriptorStable = descriptorAgrees(file.fd(), first);
        const bool pathStillStable = pathAgrees(native, first);
        if (pathStable && descriptorStable && pathStillStable)
            return first.identity;
        // As in verify(), one retry is allowed before the file is reported as changing.
        if (attempt >= 2)
            throw Error::fileChangedDuringVerification(lastComponent(path));
    }
}

QString ArtifactIntegrity::sha256OfFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    OpenFile file(path, native);
    const Reading first = file.reading();
    const QString digest = hashDescriptor(file.fd());
    // There is no pinned value to compare with, so a digest taken while the file was changing is
    // discarded here and not returned.
    if (!descriptorAgrees(file.fd(), first) || !pathAgrees(native, first))
        throw Error::fileChangedDuringVerification(lastComponent(path));
    return digest;
}

} // namespace qm
