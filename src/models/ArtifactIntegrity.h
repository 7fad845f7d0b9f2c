// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace qm {

// The one verifier of files that the application downloads, installs or reuses.
// A file is accepted only when its size and SHA-256 equal the pinned values and
// it did not change while it was read. Successful checks are remembered for the
// life of the process by file identity, so a multi-gigabyte model that has not
// changed is not read again.
class ArtifactIntegrity {
public:
    // The identity of a regular file as the file system reports it. Any rewrite,
    // replacement, touch or status change of the file changes it.
    struct PersistedFileIdentity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modificationSeconds = 0;
        qint64 modificationNanoseconds = 0;
        qint64 statusChangeSeconds = 0;
        qint64 statusChangeNanoseconds = 0;

        bool operator==(const PersistedFileIdentity&) const = default;

        // Device and inode set, size not negative, both times after the epoch
        // with nanoseconds in range: what a real status record can hold.
        bool isPlausible() const;

        QJsonObject toJson() const;
        // Every key required and an exact integer; otherwise no value.
        static std::optional<PersistedFileIdentity> fromJson(const QJsonObject& object);
    };

    class VerificationError : public std::runtime_error {
    public:
        enum class Kind {
            invalidManifestDigest,
            missingFile,
            byteCountMismatch,
            digestMismatch,
            fileChangedDuringVerification,
        };

        static VerificationError invalidManifestDigest(const QString& digest);
        static VerificationError missingFile(const QString& name);
        static VerificationError byteCountMismatch(qint64 expected, qint64 actual);
        static VerificationError digestMismatch(const QString& expected, const QString& actual);
        static VerificationError fileChangedDuringVerification(const QString& name);

        Kind kind() const { return m_kind; }
        // The file name, or the expected digest for invalidManifestDigest.
        const QString& text() const { return m_text; }
        qint64 expectedByteCount() const { return m_expectedCount; }
        qint64 actualByteCount() const { return m_actualCount; }
        const QString& expectedDigest() const { return m_expectedDigest; }
        const QString& actualDigest() const { return m_actualDigest; }

        // The user message, in English.
        QString message() const;
        // The same message in the interface language.
        QString localizedDescription() const;

        bool operator==(const VerificationError& other) const;

    private:
        VerificationError(Kind kind, QString text, qint64 expectedCount, qint64 actualCount, QString expectedDigest,
                          QString actualDigest);
        Kind m_kind;
        QString m_text;
        qint64 m_expectedCount = 0;
        qint64 m_actualCount = 0;
        QString m_expectedDigest;
        QString m_actualDigest;
    };

    // Optional observers of one verification: the identity once the open file
    // has been inspected, and the moment just before the file is read for hashing.
    struct VerifyHooks {
        std::function<void(const PersistedFileIdentity&)> identityKnown;
        std::function<void()> beforeHashing;
    };

    // Verifies one file against its pinned size and lower-case hexadecimal
    // digest and returns its identity. The digest is the file's SHA-256, or
    // (40 digits) its git object id: SHA-1 over "blob <size>", a zero byte and
    // the bytes. A symbolic link in the last path
    // component is never followed. With `bypassMemo` the file is hashed even
    // when an identical check succeeded earlier in this process.
    // Throws VerificationError, or std::system_error when reading fails. Blocking.
    static PersistedFileIdentity verify(const QString& path, qint64 expectedByteCount, const QString& expectedSHA256,
                                        bool bypassMemo = false, const VerifyHooks& hooks = {});
    // The same operation under the name some callers use.
    static PersistedFileIdentity verifyFile(const QString& path, qint64 expectedByteCount,
                                            const QString& expectedSHA256, bool bypassMemo = false,
                                            const VerifyHooks& hooks = {});

    // The identity of a regular file, read several times until it is stable,
    // without hashing. Throws missingFile or fileChangedDuringVerification.
    static PersistedFileIdentity currentIdentity(const QString& path);
    static PersistedFileIdentity stableFileIdentity(const QString& path) { return currentIdentity(path); }

    // The lower-case hexadecimal SHA-256 of a regular file; no memo, no retry.
    static QString sha256OfFile(const QString& path);

    // The capacity of the process-wide memo of verified files (first in, first out).
    static constexpr int memoCapacity = 512;
    static constexpr qint64 readChunkSize = 1'048'576;

    ArtifactIntegrity() = delete;
};

// True when any character of `text` lies outside "0"-"9" and "a"-"f" (so
// upper-case hexadecimal counts); an empty text gives false.
bool containsNonHexDigit(const QString& text);

// True when `text` is 64 lower-case hexadecimal characters: the only accepted
// form of a SHA-256 digest.
bool isLowerHexDigest(const QString& text);

// True when `text` is 40 lower-case hexadecimal characters: a git object id,
// the digest the model hub publishes for a small file kept in git rather than
// in its large-file store.
bool isGitObjectID(const QString& text);

// A digest a file may be pinned by: a SHA-256, or a git object id.
bool isPinnedDigest(const QString& text);

} // namespace qm
