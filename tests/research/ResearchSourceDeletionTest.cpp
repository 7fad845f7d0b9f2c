// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchFailureText.h"
#include "research/ResearchRepositoryFixture.h"

#include "base/Json.h"
#include "research/ResearchCoding.h"
#include "research/ResearchFailure.h"
#include "research/repository/ResearchStorageError.h"

#include <QDir>
#include <QFile>

namespace qm::test {
namespace {

class ResearchSourceDeletionTest : public ResearchRepositoryFixture {
protected:
    QString recordOf(const ResearchSource& source) const
    {
        return at("sources/" + researchcoding::uuidText(source.id) + ".json");
    }
    QStringList transactions() const
    {
        return QDir(at(".source-deletions")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // A transaction folder laid out as a crash at one of its steps left it.
    QString transactionHolding(const ResearchSource& source, bool original, bool record)
    {
        const QString folder = at(".source-deletions/" + researchcoding::uuidText(QUuid::createUuid()));
        QDir().mkpath(folder);
        const QString originalName = QFileInfo(*source.originalRelativePath).fileName();
        SourceDeletionPlan plan{source.id, originalName};
        writeBytes(folder + "/plan.json", researchcoding::compactText(plan.toJson()));
        if (original)
            QFile::rename(at(*source.originalRelativePath), folder + u'/' + originalName);
        if (record)
            QFile::rename(recordOf(source), folder + u'/' + QFileInfo(recordOf(source)).fileName());
        return folder;
    }
};

TEST_F(ResearchSourceDeletionTest, ASourceInUseIsRefusedAndNothingChanges)
{
    const ResearchSource source = savedWithOriginal(*repository, 1);
    repository->saveDossier(researchDossier({source}));
    EXPECT_EQ(failureText([&] { repository->deleteSource(source.id); }),
              QString::fromLatin1(ResearchRepository::sourceInUseMessage));
    EXPECT_TRUE(exists(recordOf(source)));
    EXPECT_TRUE(exists(at(*source.originalRelativePath)));
    EXPECT_FALSE(exists(at(".source-deletions")));
}

TEST_F(ResearchSourceDeletionTest, ADeletionTakesTheRecordAndTheOriginalTogether)
{
    QStringList moves;
    QByteArray plan;
    auto recording = repositoryWith([&](const QString& from, const QString& to) {
        if (plan.isEmpty())
            plan = bytesOf(QFileInfo(to).path() + "/plan.json");
        moves << QFileInfo(from).fileName();
        QFile::rename(from, to);
    });
    const ResearchSource withOriginal = savedWithOriginal(*recording, 1);
    const ResearchSource plain = sourceNumbered(2);
    recording->saveSource(plain);
    ResearchSource missingOriginal = savedWithOriginal(*recording, 3);
    QFile::remove(at(*missingOriginal.originalRelativePath));

    recording->deleteSource(withOriginal.id);
    const QString originalName = QFileInfo(*withOriginal.originalRelativePath).fileName();
    EXPECT_EQ(moves, QStringList({originalName, QFileInfo(recordOf(withOriginal)).fileName()}));
    EXPECT_EQ(plan, "{\"originalFileName\":\"" + originalName.toUtf8() + "\",\"sourceID\":\""
                        + researchcoding::uuidText(withOriginal.id).toUtf8() + "\"}");

    moves.clear();
    plan.clear();
    recording->deleteSource(plain.id);
    EXPECT_EQ(moves.size(), 1);
    EXPECT_FALSE(plan.contains("originalFileName"));

    moves.clear();
    recording->deleteSource(missingOriginal.id);
    EXPECT_EQ(moves.size(), 1);

    EXPECT_TRUE(recording->loadAll().sources.empty());
    EXPECT_TRUE(QDir(at("originals")).isEmpty());
    EXPECT_TRUE(transactions().isEmpty());
}

TEST_F(ResearchSourceDeletionTest, AFailingRecordMovePutsTheOriginalBack)
{
    auto failing = repositoryWith([](const QString& from, const QString& to) {
        if (from.endsWith(u".json"_qs))
            throw ResearchStorageError(ResearchStorageError::Code::fileSystem, QFileInfo(from).fileName(), u"injected"_qs);
        QFile::rename(from, to);
    });
    const ResearchSource source = savedWithOriginal(*failing, 1);
    const QString message = failureText([&] { failing->deleteSource(source.id); });
    EXPECT_TRUE(message.contains(u"injected"_qs)) << message.toStdString();
    EXPECT_TRUE(exists(recordOf(source)));
    EXPECT_TRUE(exists(at(*source.originalRelativePath)));
    EXPECT_TRUE(transactions().isEmpty());
}

TEST_F(ResearchSourceDeletionTest, ARollbackThatFailsTooKeepsTheBackupAndSaysSo)
{
    int moves = 0;
    auto failing = repositoryWith([&](const QString& from, const QString& to) {
        if (++moves > 1)
            throw ResearchStorageError(ResearchStorageError::Code::fileSystem, QFileInfo(from).fileName(), u"injected"_qs);
        QFile::rename(from, to);
    });
    const ResearchSource source = savedWithOriginal(*failing, 1);
    EXPECT_EQ(failureText([&] { failing->deleteSource(source.id); }),
              QString::fromLatin1(ResearchRepository::deletionStuckMessage));
    EXPECT_EQ(transactions().size(), 1);
}

TEST_F(ResearchSourceDeletionTest, TheRecoveryScanSettlesWhatACrashLeft)
{
    const ResearchSource completed = savedWithOriginal(*repository, 1);
    const ResearchSource rolledBack = savedWithOriginal(*repository, 2);
    const QString done = transactionHolding(completed, true, true);
    const QString undone = transactionHolding(rolledBack, true, false);
    const QString committed = at(".source-deletions/committed-" + researchcoding::uuidText(QUuid::createUuid()));
    const QString committedOther = at(".source-deletions/committed-x");
    const QString stranger = at(".source-deletions/not-a-transaction");
    for (const QString& folder : {committed, committedOther, stranger})
        QDir().mkpath(folder);

    const auto contents = repositoryWith()->loadAll();
    ASSERT_EQ(contents.sources.size(), 1u);
    EXPECT_EQ(contents.sources[0].id, rolledBack.id);
    EXPECT_FALSE(exists(at(*completed.originalRelativePath)));
    EXPECT_TRUE(exists(at(*rolledBack.originalRelativePath)));
    EXPECT_EQ(transactions(), QStringList({"committed-x", "not-a-transaction"}));
    EXPECT_FALSE(repository->takeSetAsideDeletion());
}

TEST_F(ResearchSourceDeletionTest, ATransactionThatCannotBeSettledIsSetAsideOnceAndTheLoadGoesOn)
{
    const ResearchSource source = savedWithOriginal(*repository, 1);
    const QString stuck = transactionHolding(source, false, true);
    // The record is back in `sources` as well: the two copies contradict.
    QFile::copy(stuck + u'/' + QFileInfo(recordOf(source)).fileName(), recordOf(source));

    auto restarted = repositoryWith();
    EXPECT_EQ(restarted->loadAll().sources.size(), 1u);
    EXPECT_EQ(transactions(), QStringList({"failed-" + QFileInfo(stuck).fileName()}));
    EXPECT_TRUE(exists(at(".source-deletions/failed-" + QFileInfo(stuck).fileName() + "/plan.json")));
    EXPECT_TRUE(restarted->takeSetAsideDeletion());
    EXPECT_FALSE(restarted->takeSetAsideDeletion());
    // Later scans leave the set-aside folder alone.
    EXPECT_EQ(restarted->loadAll().sources.size(), 1u);
    EXPECT_FALSE(restarted->takeSetAsideDeletion());
}

TEST_F(ResearchSourceDeletionTest, AnUnreadablePlanOrACorruptOriginalNameIsSetAsideToo)
{
    const ResearchSource source = savedWithOriginal(*repository, 1);
    const QString unreadable = at(".source-deletions/" + researchcoding::uuidText(QUuid::createUuid()));
    writeBytes(unreadable + "/plan.json", "{\"sourceID\":");
    const QString climbing = at(".source-deletions/" + researchcoding::uuidText(QUuid::createUuid()));
    SourceDeletionPlan plan{source.id, u"../sources/x.json"_qs};
    writeBytes(climbing + "/plan.json", researchcoding::compactText(plan.toJson()));

    auto restarted = repositoryWith();
    EXPECT_EQ(restarted->loadAll().sources.size(), 1u);
    QStringList expected{"failed-" + QFileInfo(unreadable).fileName(), "failed-" + QFileInfo(climbing).fileName()};
    expected.sort();
    EXPECT_EQ(transactions(), expected);
}

TEST_F(ResearchSourceDeletionTest, ARecordThatIsALinkIsRefused)
{
    const ResearchSource source = sourceNumbered(1);
    repository->saveSource(source);
    const QString elsewhere = outsideFile("record.json", bytesOf(recordOf(source)));
    QFile::remove(recordOf(source));
    QFile::link(elsewhere, recordOf(source));
    EXPECT_EQ(failureText([&] { repository->deleteSource(source.id); }),
              QString::fromLatin1(ResearchRepository::originalUnverifiedMessage));
    EXPECT_TRUE(exists(elsewhere));
}

} // namespace
} // namespace qm::test
