// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ArtifactIntegrity.h"
#include "models/ModelTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

using namespace qm;
using namespace qm::test;
using Error = ArtifactIntegrity::VerificationError;

namespace {

// Runs artifact verification against real files in fresh folders: refused digests, wrong sizes and
// contents, file kinds, and files replaced while they are hashed. One helper turns the thrown
// error into a value that tests can compare, the other counts through a hook how often a call gets
// as far as hashing. That count is how the tests see the memo of earlier successes, which outlives
// a single call. Tests that need a real hash whatever the memo holds pass the bypass flag.
const QString emptyDigest = u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_qs;

// Runs a verification and counts how often the file was hashed.
struct CountingVerifier {
    // Never reset, so tests compare running totals. One call can add more than one, because a file
    // that changes while it is hashed gets a second attempt.
    int hashes = 0;
    ArtifactIntegrity::PersistedFileIdentity operator()(const QString& path, qint64 count, const QString& sha,
                                                        bool bypass = false)
    {
        ArtifactIntegrity::VerifyHooks hooks;
        hooks.beforeHashing = [this] { ++hashes; };
        return ArtifactIntegrity::verify(path, count, sha, bypass, hooks);
    }
};

// Goes through the plain call, without hooks or bypass. Only the verification error is caught;
// another exception type would escape and fail the test by itself.
Error verificationError(const QString& path, qint64 count, const QString& sha)
{
    try {
        ArtifactIntegrity::verify(path, count, sha);
    } catch (const Error& error) {
        return error;
    }
    // FAIL() contains a bare return and does not compile in a function with a result, so the
    // failure is recorded here and a dummy error satisfies the return type.
    ADD_FAILURE() << "verification of " << path.toStdString() << " passed";
    return Error::missingFile({});
}

} // namespace

TEST(ArtifactIntegrity, MalformedExpectedDigestsFailBeforeTheFileIsTouched)
{
    // No file exists at this path, so a digest check that ran after the file lookup would give the
    // missing-file error instead.
    const QString missing = freshFolder(u"digest"_qs) + u"/absent.bin"_qs;
    const QString valid = sha256Hex("x");
    // In order: upper case, 63 digits, 65 digits, empty, and the right length of 64 but ending in
    // a space.
    for (const QString& digest : {valid.toUpper(), valid.left(63), valid + u'0', QString(), valid.left(63) + u' '}) {
        const Error error = verificationError(missing, 1, digest);
        EXPECT_EQ(error, Error::invalidManifestDigest(digest));
        EXPECT_EQ(error.message(), u"Invalid SHA-256 digest in artifact manifest: "_qs + digest);
    }
}

TEST(ArtifactIntegrity, ReportsMissingWrongSizeAndWrongContentWithTheirMessages)
{
    const QString folder = freshFolder(u"errors"_qs);
    writeFile(folder + u"/hundred.bin"_qs, QByteArray(101, 'a'));

    const Error missing = verificationError(folder + u"/nested/absent.bin"_qs, 1, emptyDigest);
    EXPECT_EQ(missing.message(), u"Downloaded artifact is missing: absent.bin"_qs);
    // Here a regular file stands where a folder is needed, so the system reports "not a directory"
    // rather than "no such file". Both must count as missing.
    const Error notDirectory = verificationError(folder + u"/hundred.bin/child"_qs, 1, emptyDigest);
    EXPECT_EQ(notDirectory.kind(), Error::Kind::missingFile);

    CountingVerifier verifier;
    try {
        // Size and digest are both wrong in this call; the size error has to win, with the hash
        // count still at 0.
        verifier(folder + u"/hundred.bin"_qs, 100, emptyDigest);
        FAIL() << "size mismatch passed";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), u"Artifact size mismatch (expected 100 bytes, got 101)"_qs);
    }
    EXPECT_EQ(verifier.hashes, 0) << "a wrong size is reported before hashing";

    const QString actual = sha256Hex(QByteArray(101, 'a'));
    // With the true size of 101 the check gets past the size and fails on the content alone.
    const Error wrong = verificationError(folder + u"/hundred.bin"_qs, 101, emptyDigest);
    EXPECT_EQ(wrong, Error::digestMismatch(emptyDigest, actual));
    EXPECT_EQ(wrong.message(), u"Artifact SHA-256 mismatch (expected "_qs + emptyDigest + u", got "_qs + actual + u')');
}

TEST(ArtifactIntegrity, RefusesLinksDirectoriesAndOtherNonRegularFiles)
{
    const QString folder = freshFolder(u"kinds"_qs);
    const QByteArray data("model");
    writeFile(folder + u"/real.bin"_qs, data);
    // The link leads to a file whose size and digest are both right, so only the kind of file can
    // be the reason for refusing it.
    QFile::link(folder + u"/real.bin"_qs, folder + u"/link.bin"_qs);
    QDir().mkpath(folder + u"/directory.bin"_qs);
    // Opening a FIFO for reading normally blocks until a writer appears, so a verification that
    // simply opened the path would hang here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + u"/fifo.bin"_qs).constData(), 0600), 0);

    for (const QString& name : {u"link.bin"_qs, u"directory.bin"_qs, u"fifo.bin"_qs}) {
        const Error error = verificationError(folder + u'/' + name, data.size(), sha256Hex(data));
        EXPECT_EQ(error, Error::fileChangedDuringVerification(name)) << name.toStdString();
        EXPECT_EQ(error.message(), u"Artifact changed while it was being verified: "_qs + name);
    }
    // The same bytes, size and digest pass when the regular file is named directly.
    EXPECT_NO_THROW(ArtifactIntegrity::verify(folder + u"/real.bin"_qs, data.size(), sha256Hex(data)));
}

TEST(ArtifactIntegrity, AcceptsAnEmptyFileWithTheEmptyDigest)
{
    const QString path = freshFolder(u"empty"_qs) + u"/empty.bin"_qs;
    writeFile(path, {});
    // Zero is a valid expected size and must not be taken for a missing one.
    const auto identity = ArtifactIntegrity::verify(path, 0, emptyDigest);
    EXPECT_EQ(identity.size, 0);
    EXPECT_TRUE(identity.isPlausible());
    EXPECT_EQ(ArtifactIntegrity::sha256OfFile(path), emptyDigest);
}

TEST(ArtifactIntegrity, RepeatedVerificationOfAnUnchangedFileDoesNotReadItAgain)
{
    const QString path = freshFolder(u"memo"_qs) + u"/weights.bin"_qs;
    const QByteArray data(300'000, 'w');
    writeFile(path, data);
    const QString digest = sha256Hex(data);

    CountingVerifier verifier;
    const auto first = verifier(path, data.size(), digest);
    const auto second = verifier(path, data.size(), digest);
    EXPECT_EQ(verifier.hashes, 1);
    EXPECT_EQ(first, second);

    verifier(path, data.size(), digest, true);
    EXPECT_EQ(verifier.hashes, 2) << "bypassing the memo hashes again";

    // The content stays the same, as the digest still matches afterwards, but the file's identity
    // changes and the memo entry no longer applies.
    touchLater(path);
    const auto touched = verifier(path, data.size(), digest);
    EXPECT_EQ(verifier.hashes, 3) << "a touched file hashes again";
    EXPECT_NE(touched, first);

    // Other expectations never hit the entry made for the first ones.
    EXPECT_THROW(verifier(path, data.size(), sha256Hex("other")), Error);
    // The failed call hashed too: one first run, one bypass, one after the touch and this one make
    // 4.
    EXPECT_EQ(verifier.hashes, 4);
}

TEST(ArtifactIntegrity, MemoIsFirstInFirstOutAndAHitDoesNotProtectAnEntry)
{
    const QString folder = freshFolder(u"capacity"_qs);
    // One file more than the memo holds: with a capacity of 512 the files are numbered 0 to 512.
    const int count = ArtifactIntegrity::memoCapacity + 1;
    for (int i = 0; i < count; ++i)
        writeFile(folder + u"/%1.bin"_qs.arg(i), QByteArray::number(i));
    const auto verifyNumber = [&](CountingVerifier& verifier, int i) {
        const QByteArray data = QByteArray::number(i);
        verifier(folder + u"/%1.bin"_qs.arg(i), data.size(), sha256Hex(data));
    };

    CountingVerifier verifier;
    // Filling the whole capacity also pushes out whatever earlier tests left behind, so the memo
    // now holds exactly these entries.
    for (int i = 0; i < ArtifactIntegrity::memoCapacity; ++i)
        verifyNumber(verifier, i);
    EXPECT_EQ(verifier.hashes, ArtifactIntegrity::memoCapacity);
    // In a least-recently-used memo this hit would renew entry 0 and save it from the next
    // insertion.
    verifyNumber(verifier, 0);
    EXPECT_EQ(verifier.hashes, ArtifactIntegrity::memoCapacity) << "the oldest entry answers while the memo is full";

    verifyNumber(verifier, count - 1); // the 513th distinct entry pushes out the oldest
    verifyNumber(verifier, 0);
    // 512 hashes for the fill, one for file 512 and one more for file 0 make 514. Had the hit
    // protected entry 0, the total would be 513.
    EXPECT_EQ(verifier.hashes, ArtifactIntegrity::memoCapacity + 2) << "the first entry is gone despite its hit";
    verifyNumber(verifier, count - 1);
    EXPECT_EQ(verifier.hashes, ArtifactIntegrity::memoCapacity + 2);
}

TEST(ArtifactIntegrity, FileRewrittenWhileHashedIsCheckedAgainOrReportedAsChanged)
{
    const QString path = freshFolder(u"unstable"_qs) + u"/model.bin"_qs;
    const QByteArray data(10'000, 'a');
    writeFile(path, data);
    const QString digest = sha256Hex(data);

    // Rewritten during the first attempt only: the second attempt verifies it.
    int attempts = 0;
    ArtifactIntegrity::VerifyHooks once;
    // The replacement has the same bytes, so the digest matches on each attempt and only the
    // changed identity can give the rewrite away.
    once.beforeHashing = [&] {
        if (++attempts == 1) {
            QFile::remove(path);
            writeFile(path, data);
        }
    };
    EXPECT_NO_THROW(ArtifactIntegrity::verify(path, data.size(), digest, true, once));
    EXPECT_EQ(attempts, 2);

    // Rewritten during both attempts: reported as changed, not as a wrong digest.
    ArtifactIntegrity::VerifyHooks always;
    always.beforeHashing = [&] {
        QFile::remove(path);
        writeFile(path, data);
    };
    try {
        ArtifactIntegrity::verify(path, data.size(), digest, true, always);
        FAIL() << "an unstable file passed";
    } catch (const Error& error) {
        EXPECT_EQ(error, Error::fileChangedDuringVerification(u"model.bin"_qs));
    }
}

TEST(ArtifactIntegrity, CurrentIdentityAndDigestOfAFile)
{
    const QString folder = freshFolder(u"identity"_qs);
    const QString path = folder + u"/abc.txt"_qs;
    writeFile(path, "abc");
    EXPECT_EQ(ArtifactIntegrity::sha256OfFile(path),
              u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_qs);

    // The expected values come straight from the system call, independent of the code under test.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    const auto identity = ArtifactIntegrity::currentIdentity(path);
    EXPECT_EQ(identity.inode, static_cast<quint64>(st.st_ino));
    EXPECT_EQ(identity.size, 3);
    EXPECT_EQ(identity.modificationNanoseconds, st.st_mtim.tv_nsec);
    EXPECT_EQ(ArtifactIntegrity::PersistedFileIdentity::fromJson(identity.toJson()), identity);

    QFile::link(path, folder + u"/link.txt"_qs);
    EXPECT_THROW(ArtifactIntegrity::currentIdentity(folder + u"/link.txt"_qs), Error);
    EXPECT_THROW(ArtifactIntegrity::sha256OfFile(folder + u"/absent.txt"_qs), Error);
}

TEST(ArtifactIntegrity, NonHexDigitTest)
{
    struct Case {
        QString text;
        bool expected;
    };
    // Empty text has no offending character, so callers must check the length themselves. Upper
    // case counts as non-hex because digests are lower case.
    const Case cases[] = {
        {u""_qs, false},          {u"0123456789abcdef"_qs, false}, {u"abcdeF"_qs, true},
        {u"12 34"_qs, true},      {u"g"_qs, true},                 {u"é"_qs, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(containsNonHexDigit(c.text), c.expected) << c.text.toStdString();
}

// A small file the model hub keeps in git is pinned by its git object id:
// SHA-1 over "blob <size>", a zero byte and the bytes, not over the bytes alone.
TEST(ArtifactIntegrity, VerifiesAFilePinnedByItsGitObjectID)
{
    const QString folder = freshFolder(u"git-object"_qs);
    const QString path = folder + u"/vocab.txt"_qs;
    writeFile(path, "hello\n");
    const QString objectID = u"ce013625030ba8dba906f756967f9e9ca394464a"_qs;
    EXPECT_NO_THROW(ArtifactIntegrity::verify(path, 6, objectID, true));
    // A well-formed 40-digit value, so it passes the format check and fails only when compared
    // with the computed id.
    const QString plainSHA1 = u"f572d396fae9206628714fb2ce00f72e94f2258f"_qs;
    EXPECT_EQ(verificationError(path, 6, plainSHA1).kind(), Error::Kind::digestMismatch);
    // Still six bytes, so the size check passes and the digest has to catch the changed letter.
    writeFile(path, "hellO\n");
    EXPECT_EQ(verificationError(path, 6, objectID).kind(), Error::Kind::digestMismatch);
    for (const QString& digest : {objectID.toUpper(), objectID.left(39), objectID + u'0'})
        EXPECT_EQ(verificationError(path, 6, digest).kind(), Error::Kind::invalidManifestDigest) << digest.toStdString();
}
