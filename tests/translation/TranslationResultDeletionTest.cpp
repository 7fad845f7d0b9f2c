// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting translated results: only files proven to be ours move, all of them
// to the Trash together, and nothing at all when any proof no longer holds.
#include "translation/jobs/TranslationResultDeletion.h"

#include "translation/jobs/TranslationResultPlan.h"
#include "translation/jobs/TranslationResumeError.h"
#include "translation/jobs/TranslationResumeStoreSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

using Deletion = TranslationResultDeletion;

// Sets up a source and its translated output in a temporary tree, proves ownership through a
// receipt, a resume state or both, and checks what a deletion moves. The path under test has two
// steps: a plan gathers the files while the proof holds, and the deletion checks that proof again
// before it moves anything. The tests therefore change files before planning, or between plan and
// deletion, and look at both the disk and the Trash afterwards. The Trash is found through an
// environment variable that the fixture points into the temporary tree.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// True only for a resume error with the no-permission code. A call that returns normally, or fails
// with another code, gives false; an exception of another type passes through and fails the test.
bool refused(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TranslationResumeError& error) {
        return error.code() == TranslationResumeError::Code::writeNoPermission;
    }
    return false;
}

class TranslationResultDeletionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        previousDataHome = qgetenv("XDG_DATA_HOME");
        // The Trash is looked up under this folder, so trashed files land in `data/Trash/files`
        // inside the temporary tree, where trashed() reads them, and not in the user's own Trash.
        // It must be set before the first deletion.
        qputenv("XDG_DATA_HOME", temp.filePath(u"data"_qs).toUtf8());
        QDir().mkpath(temp.filePath(u"data"_qs));
        source = temp.filePath(u"in/book.txt"_qs);
        // The layout a result must have: a `translate` folder beside the source, a language folder
        // in it, and the source's base name.
        output = temp.filePath(u"in/translate/ru/book.txt"_qs);
        writeBytes(source, "source");
        writeBytes(output, "перевод");
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", previousDataHome); }

    // A finished run's resume state for `output`.
    QString recordState(const QString& out)
    {
        TranslationResumeStore::Configuration configuration;
        configuration.sourcePath = source;
        configuration.expectedOutputPath = out;
        auto session = TranslationResumeStore::Session::open(configuration, out, false);
        // Records `out` as it is on disk now, so the file must be written before this call and a
        // later edit makes the state useless as proof.
        session->recordCompletedOutput(out);
        return session->stateDirectory();
    }
    QStringList trashed() const
    {
        // Hidden entries are listed too, since the state folder's name begins with a dot and would
        // otherwise be missing from the counts.
        return QDir(temp.filePath(u"data/Trash/files"_qs)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                                      QDir::Name);
    }

    QTemporaryDir temp;
    QByteArray previousDataHome;
    QString source;
    QString output;
};

TEST_F(TranslationResultDeletionTest, AReceiptedOutputGoesToTheTrashWithItsReceiptAndState)
{
    Deletion::writeReceipt(source, output);
    const QString state = recordState(output);
    EXPECT_EQ(Deletion::sourceURL(output), source);

    const auto plan = Deletion::plan(source, output);
    // The plan lists the output first, then its receipt, then the state folder, which counts as
    // one entry; hence the three entries in the Trash below.
    EXPECT_EQ(plan.files, (QStringList{output, Deletion::receiptPath(output), state}));
    Deletion::deleteResults({plan});
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_FALSE(QFile::exists(Deletion::receiptPath(output)));
    EXPECT_FALSE(QFileInfo::exists(state));
    EXPECT_EQ(trashed().size(), 3);
    EXPECT_TRUE(QFile::exists(source));
}

TEST_F(TranslationResultDeletionTest, ResumeStateAloneProvesOwnershipButNotForAnotherOutput)
{
    const QString state = recordState(output);
    // Without a receipt the plan names no receipt path, only the two things that exist.
    EXPECT_EQ(Deletion::plan(source, output).files, (QStringList{output, state}));

    // The state of a sibling output in the same folder is not this output's.
    const QString sibling = temp.filePath(u"in/translate/ru/book.docx"_qs);
    writeBytes(sibling, "other");
    recordState(sibling);
    EXPECT_EQ(Deletion::plan(source, output).files, (QStringList{output, state}));
}

TEST_F(TranslationResultDeletionTest, NothingMovesWithoutProofOrOutsideTheResultLayout)
{
    Deletion::writeReceipt(source, output);
    const auto plan = Deletion::plan(source, output);

    // An edited output matches no evidence any more.
    writeBytes(output, "edited by hand");
    EXPECT_TRUE(refused([&] { Deletion::plan(source, output); }));
    // The plan was made while the receipt still matched. Deleting must not rely on that earlier
    // check, so the old plan is refused as well.
    EXPECT_TRUE(refused([&] { Deletion::deleteResults({plan}); }));
    EXPECT_TRUE(QFile::exists(output));
    EXPECT_TRUE(QFile::exists(Deletion::receiptPath(output)));
    EXPECT_TRUE(trashed().isEmpty());

    // Outputs the job never writes are refused even with a receipt naming them.
    for (const char* relative : {"in/translate/ru/novel.txt", "in/book.ru.txt", "in/translate/../book.txt",
                                 "in/translate/book.txt", "in/translate/ru_RU/book.txt", "in/book.txt"}) {
        const QString other = temp.filePath(QString::fromUtf8(relative));
        // Two of these paths, `in/translate/../book.txt` and `in/book.txt`, are the source itself.
        // It is there already and must keep its content.
        if (!QFile::exists(other))
            writeBytes(other, "x");
        // Both ways in are tested: no receipt can be written for such a path, and no plan can be
        // made for it.
        EXPECT_TRUE(refused([&] { Deletion::writeReceipt(source, other); })) << relative;
        EXPECT_TRUE(refused([&] { Deletion::plan(source, other); })) << relative;
    }
    EXPECT_TRUE(QFile::exists(source));
}

TEST_F(TranslationResultDeletionTest, ForeignOrLinkedEvidenceIsIgnored)
{
    struct Case {
        const char* name;
        QByteArray receipt;
    };
    Deletion::writeReceipt(source, output);
    QFile receiptFile(Deletion::receiptPath(output));
    ASSERT_TRUE(receiptFile.open(QIODevice::ReadOnly));
    // The altered receipts start from a real one, so each differs from a valid receipt in a single
    // respect, apart from the one that is not JSON at all.
    const QByteArray good = receiptFile.readAll();
    receiptFile.close();
    const Case cases[] = {
        {"version 2", QByteArray(good).replace("\"version\":1", "\"version\":2")},
        {"another source", QByteArray(good).replace("in\\/book.txt", "in\\/other.txt")},
        {"not json", "{"},
    };
    for (const Case& c : cases) {
        writeBytes(Deletion::receiptPath(output), c.receipt);
        EXPECT_TRUE(refused([&] { Deletion::plan(source, output); })) << c.name;
    }
    // A receipt that is a link to a valid receipt elsewhere counts as absent.
    const QString elsewhere = temp.filePath(u"receipt.json"_qs);
    // The link's target holds the valid bytes, so the link itself is the only ground for refusing.
    writeBytes(elsewhere, good);
    QFile::remove(Deletion::receiptPath(output));
    ASSERT_TRUE(QFile::link(elsewhere, Deletion::receiptPath(output)));
    EXPECT_TRUE(refused([&] { Deletion::plan(source, output); }));
    // Looking up the source from the output ignores the linked receipt too and yields no value.
    EXPECT_FALSE(Deletion::sourceURL(output));
}

TEST_F(TranslationResultDeletionTest, ALinkedTranslateFolderIsRefused)
{
    // "translate" points at another tree holding a receipted copy.
    const QString real = temp.filePath(u"real"_qs);
    writeBytes(real + u"/ru/book.txt"_qs, "перевод");
    QDir(temp.filePath(u"in/translate"_qs)).removeRecursively();
    // The output path still leads to a file with the same bytes, now through the link. The refusal
    // has to come from the linked folder, not from a missing or changed file.
    ASSERT_TRUE(QFile::link(real, temp.filePath(u"in/translate"_qs)));
    EXPECT_TRUE(refused([&] { Deletion::writeReceipt(source, output); }));
    EXPECT_TRUE(refused([&] { Deletion::plan(source, output); }));
    EXPECT_TRUE(QFile::exists(real + u"/ru/book.txt"_qs));
}

TEST_F(TranslationResultDeletionTest, OneStalePlanOfTwoMovesNothing)
{
    const QString secondSource = temp.filePath(u"in/notes.txt"_qs);
    const QString secondOutput = temp.filePath(u"in/translate/de/notes.txt"_qs);
    writeBytes(secondSource, "notes");
    writeBytes(secondOutput, "Notizen");
    Deletion::writeReceipt(source, output);
    Deletion::writeReceipt(secondSource, secondOutput);
    // Both plans are valid when made; only the second goes stale below.
    const QList<Deletion::Plan> plans{Deletion::plan(source, output), Deletion::plan(secondSource, secondOutput)};

    writeBytes(secondOutput, "Notizen, geändert");
    EXPECT_TRUE(refused([&] { Deletion::deleteResults(plans); }));
    // The first output's proof still holds, yet it stays: every plan is checked before the first
    // file moves, so a batch never ends half deleted.
    EXPECT_TRUE(QFile::exists(output));
    EXPECT_TRUE(QFile::exists(secondOutput));
    EXPECT_TRUE(trashed().isEmpty());
}

} // namespace
} // namespace qm
