// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchFailureText.h"
#include "research/ResearchRepositoryFixture.h"

#include "base/Json.h"
#include "research/ResearchCoding.h"
#include "research/ResearchFailure.h"
#include "research/import/ResearchOriginalSnapshot.h"
#include "research/repository/ResearchStorageError.h"

#include "support/EventLoop.h"
#include "support/LoggedText.h"
#include "support/OrphanedTemporaryFiles.h"
#include "support/UnreadableEntries.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace qm::test {
namespace {

using ResearchRepositoryTest = ResearchRepositoryFixture;

const QString fileChanged = QString::fromLatin1(ResearchRepository::snapshotChangedMessage);
const QString unverified = QString::fromLatin1(ResearchRepository::originalUnverifiedMessage);

TEST_F(ResearchRepositoryTest, AnEmptyRootGivesFourPrivateFoldersAndTwoEmptyLists)
{
    const ResearchRepository::Contents contents = repository->loadAll();
    EXPECT_TRUE(contents.sources.empty());
    EXPECT_TRUE(contents.dossiers.empty());
    for (const QString& folder : {root(), at("sources"), at("dossiers"), at("originals")})
        EXPECT_EQ(modeOf(folder), 0700u) << folder.toStdString();
    EXPECT_FALSE(exists(at(".source-deletions")));
}

TEST_F(ResearchRepositoryTest, AFolderThatExistedIsTightenedAgain)
{
    QDir().mkpath(at("sources"));
    ::chmod(QFile::encodeName(at("sources")).constData(), 0755);
    repository->prepareStorage();
    EXPECT_EQ(modeOf(at("sources")), 0700u);
}

TEST_F(ResearchRepositoryTest, OnlyVisibleJsonRecordsAreRead)
{
    repository->saveSource(sourceNumbered(1));
    writeBytes(at("sources/.hidden.json"), "not json");
    writeBytes(at("sources/notes.JSON"), "not json");
    ASSERT_EQ(repository->loadAll().sources.size(), 1u);
    EXPECT_TRUE(exists(at("sources/.hidden.json")));
    EXPECT_TRUE(exists(at("sources/notes.JSON")));
}

// One record that cannot be read used to refuse the whole load (and a FIFO
// under a record's name did so for every start).
TEST_F(ResearchRepositoryTest, ARecordThatCannotBeReadIsSetAsideAndTheRestLoad)
{
    const ResearchSource kept = sourceNumbered(1);
    repository->saveSource(kept);
    const ResearchDossier dossier = researchDossier({kept});
    repository->saveDossier(dossier);
    const QByteArray whole = researchcoding::compactText(sourceNumbered(2).toJson());
    for (const Unreadable kind : everyUnreadable) {
        SCOPED_TRACE(nameOf(kind));
        const QString name = researchcoding::uuidText(QUuid::createUuid()) + u".json"_qs;
        plantUnreadable(kind, at("sources/" + name), whole);
        plantUnreadable(kind, at("dossiers/" + name), whole);

        const ResearchRepository::Contents contents = repository->loadAll();
        ASSERT_EQ(contents.sources.size(), 1u);
        EXPECT_EQ(contents.sources.at(0), kept);
        ASSERT_EQ(contents.dossiers.size(), 1u);
        EXPECT_EQ(contents.dossiers.at(0).id, dossier.id);
        for (const char* folder : {"sources", "dossiers"}) {
            EXPECT_FALSE(exists(at(QString::fromLatin1(folder) + u'/' + name)));
            EXPECT_EQ(entriesStartingWith(at(QString::fromLatin1(folder)), name + u".corrupt-"_qs).size(), 1) << folder;
        }
        EXPECT_TRUE(loggedLines().contains(u"Research record sources/"_qs + name + u" could not be read"_qs));
    }
    // What was set aside stays out of the lookups and of the deletion's check.
    EXPECT_EQ(repository->sourceForOriginal(QString(64, u'0'), kept.text), std::nullopt);
    repository->deleteDossier(dossier.id);
    repository->deleteSource(kept.id);
    EXPECT_TRUE(repository->loadAll().sources.empty());
}

TEST_F(ResearchRepositoryTest, InterruptedWorkLoadsPausedAndIsWrittenBack)
{
    ResearchDossier dossier = researchDossier({});
    dossier.status = ResearchRunStatus::running;
    ResearchAnalysis analysis;
    analysis.id = QUuid::createUuid();
    analysis.question = "Why?";
    analysis.work = ResearchAnalysisWork{};
    analysis.work->status = ResearchRunStatus::running;
    dossier.analyses.push_back(analysis);
    repository->saveDossier(dossier);

    const ResearchDossier loaded = repository->loadAll().dossiers.at(0);
    EXPECT_EQ(loaded.status, ResearchRunStatus::paused);
    EXPECT_EQ(loaded.analyses.at(0).work->status, ResearchRunStatus::paused);
    const auto stored = ResearchDossier::fromJson(
        json::parseObject(bytesOf(at("dossiers/" + researchcoding::uuidText(dossier.id) + ".json"))));
    EXPECT_EQ(stored, loaded);
}

TEST_F(ResearchRepositoryTest, ListsComeNewestFirst)
{
    for (int number : {1, 3, 2})
        repository->saveSource(sourceNumbered(number));
    ResearchDossier older = researchDossier({});
    ResearchDossier newer = older;
    newer.id = QUuid::createUuid();
    newer.updatedAt = older.updatedAt + 10;
    repository->saveDossier(older);
    repository->saveDossier(newer);

    const ResearchRepository::Contents contents = repository->loadAll();
    ASSERT_EQ(contents.sources.size(), 3u);
    EXPECT_EQ(contents.sources[0].createdAt, 103);
    EXPECT_EQ(contents.sources[2].createdAt, 101);
    EXPECT_EQ(contents.dossiers.at(0).id, newer.id);
}

TEST_F(ResearchRepositoryTest, ASourceMayBeRenamedButItsSnapshotNeverChanges)
{
    ResearchSource source = sourceNumbered(1);
    repository->saveSource(source);
    source.displayName = "Renamed";
    source.importNote = "again";
    repository->saveSource(source);
    const QString file = at("sources/" + researchcoding::uuidText(source.id) + ".json");
    const QByteArray renamed = bytesOf(file);
    EXPECT_EQ(repository->loadAll().sources.at(0).displayName, u"Renamed"_qs);

    ResearchSource changed = source;
    changed.text = "Another text.";
    changed.digest = researchSource(changed.text).digest;
    EXPECT_EQ(failureText([&] { repository->saveSource(changed); }), fileChanged);
    EXPECT_EQ(bytesOf(file), renamed);
}

TEST_F(ResearchRepositoryTest, RecordFilesArePrivateWhateverTheUmask)
{
    const mode_t before = ::umask(0);
    repository->saveSource(sourceNumbered(1));
    repository->saveDossier(researchDossier({}));
    ::umask(before);
    EXPECT_EQ(modeOf(at("sources/" + researchcoding::uuidText(sourceNumbered(1).id) + ".json")), 0600u);
    EXPECT_EQ(modeOf(at("dossiers/" + researchcoding::uuidText(researchDossier({}).id) + ".json")), 0600u);
}

TEST_F(ResearchRepositoryTest, RecordsAreCompactSortedAndEscapeTheSlash)
{
    ResearchSource source = sourceNumbered(1);
    source.displayName = "a/b";
    repository->saveSource(source);
    const QByteArray bytes = bytesOf(at("sources/" + researchcoding::uuidText(source.id) + ".json"));
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_TRUE(bytes.startsWith("{\"bibliography\""));
    EXPECT_TRUE(bytes.contains("\"displayName\":\"a\\/b\""));
}

TEST_F(ResearchRepositoryTest, TemporariesACrashLeftAreSweptWhenStorageIsPrepared)
{
    repository->prepareStorage();
    const QString recordTemporary = at("sources/.qm-0123abcd-0123456789abcdef.tmp");
    const QString originalTemporary = at("originals/.0A0B0C0D-1111-4222-8333-444444444444.tmp");
    const QString originalPackage = at("originals/.0A0B0C0D-1111-4222-8333-555555555555.rtfd/TXT.rtf");
    const QString keptOriginal = at("originals/00000001-2222-4333-8444-555555555555.tmp");
    for (const QString& path : {recordTemporary, originalTemporary, originalPackage, keptOriginal})
        writeBytes(path, "left over");
    // Written by a process that died an hour ago.
    const struct timeval past[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::utimes(QFile::encodeName(recordTemporary).constData(), past);

    auto fresh = repositoryWith();
    EXPECT_TRUE(fresh->loadAll().sources.empty());
    EXPECT_FALSE(exists(recordTemporary));
    EXPECT_FALSE(exists(originalTemporary));
    EXPECT_FALSE(exists(QFileInfo(originalPackage).path()));
    EXPECT_TRUE(exists(keptOriginal));
}

// A killed import leaves its original without a record (the record comes
// last) and a killed deletion a transaction folder without its plan (the plan
// comes first); both used to stay for good.
TEST_F(ResearchRepositoryTest, OriginalsWithoutRecordsAndUnplannedDeletionsAreSweptWhenStorageIsPrepared)
{
    const ResearchSource recorded = savedWithOriginal(*repository, 1);
    const ResearchSource unrecorded = sourceNumbered(2);
    const QString orphan = at("originals/" + researchcoding::uuidText(unrecorded.id) + ".txt");
    const QString orphanPackage = at("originals/" + researchcoding::uuidText(QUuid::createUuid()) + ".rtfd");
    writeBytes(orphan, "imported bytes");
    writeBytes(orphanPackage + "/TXT.rtf", "imported bytes");
    // The original of a record set aside as unreadable stays with it.
    const QUuid setAsideID = QUuid::createUuid();
    const QString setAsideOriginal = at("originals/" + researchcoding::uuidText(setAsideID) + ".txt");
    writeBytes(setAsideOriginal, "imported bytes");
    writeBytes(at("sources/" + researchcoding::uuidText(setAsideID) + ".json.corrupt-20260101T000000Z"), "{");
    const QString unnamed = at("originals/notes.txt");
    writeBytes(unnamed, "the user's");

    const auto transaction = [&](const QUuid& id) { return at(".source-deletions/" + researchcoding::uuidText(id)); };
    const QString killedBeforeThePlan = transaction(QUuid::createUuid());
    const QString killedWhileWritingThePlan = transaction(QUuid::createUuid());
    const QString holdingMore = transaction(QUuid::createUuid());
    QDir().mkpath(killedBeforeThePlan);
    QDir().mkpath(killedWhileWritingThePlan);
    ASSERT_TRUE(exists(leftoversOfAKilledWriteIn(killedWhileWritingThePlan + "/plan.json")));
    writeBytes(holdingMore + "/" + QFileInfo(orphan).fileName(), "imported bytes");
    for (const QString& path : {orphan, orphanPackage, setAsideOriginal, unnamed, at(*recorded.originalRelativePath),
                                killedBeforeThePlan, killedWhileWritingThePlan, holdingMore})
        dateBack(path);
    // Made by this run, after the store opened: its record may be on its way.
    const QString fresh = at("originals/" + researchcoding::uuidText(QUuid::createUuid()) + ".txt");
    const QString freshTransaction = transaction(QUuid::createUuid());
    writeBytes(fresh, "imported bytes");
    QDir().mkpath(freshTransaction);

    auto next = repositoryWith();
    ASSERT_EQ(next->loadAll().sources.size(), 1u);
    EXPECT_FALSE(exists(orphan));
    EXPECT_FALSE(exists(orphanPackage));
    EXPECT_FALSE(exists(killedBeforeThePlan));
    EXPECT_FALSE(exists(killedWhileWritingThePlan));
    for (const QString& path : {at(*recorded.originalRelativePath), setAsideOriginal, unnamed, holdingMore, fresh,
                                freshTransaction})
        EXPECT_TRUE(exists(path)) << path.toStdString();
    EXPECT_EQ(next->originalURL(recorded), at(*recorded.originalRelativePath));
}

TEST_F(ResearchRepositoryTest, TheOriginalsExtensionIsCleanedAndBounded)
{
    const struct {
        QString fileName;
        QString extension;
    } cases[] = {
        {"report.P D F", "pdf"},
        {"report", "bin"},
        {"report.???", "bin"},
        {"report.abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"},
        {"книга.ДОК", "док"},
    };
    int number = 0;
    for (const auto& row : cases) {
        const QUuid id = sourceNumbered(++number).id;
        const QString original = outsideFile(row.fileName, "bytes");
        const QString digest = ResearchOriginalSnapshot::digest(original).digest;
        EXPECT_EQ(repository->saveOriginal(original, id, digest), "originals/" + researchcoding::uuidText(id) + "." + row.extension)
            << row.fileName.toStdString();
    }
}

TEST_F(ResearchRepositoryTest, AnOriginalIsSavedOnceAndOnlyWhenItsDigestHolds)
{
    const QUuid id = sourceNumbered(1).id;
    const QString original = outsideFile("book.txt", "first");
    const QString digest = ResearchOriginalSnapshot::digest(original).digest;
    EXPECT_EQ(failureText([&] { repository->saveOriginal(original, id, QString(64, u'0')); }),
              QString::fromLatin1(ResearchRepository::originalChangedMessage));

    const QString relative = repository->saveOriginal(original, id, digest);
    EXPECT_EQ(bytesOf(at(relative)), "first");
    EXPECT_EQ(failureText([&] { repository->saveOriginal(original, id, digest); }),
              QString::fromLatin1(ResearchRepository::originalExistsMessage));
    EXPECT_EQ(bytesOf(at(relative)), "first");
    // No temporary copy stays behind after either failure.
    EXPECT_EQ(QDir(at("originals")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(ResearchRepositoryTest, OnlyAnOriginalOfTheSourceDirectlyInItsFolderVerifies)
{
    const ResearchSource source = savedWithOriginal(*repository, 1);
    const ResearchSource other = savedWithOriginal(*repository, 2);
    EXPECT_EQ(repository->originalURL(source), at(*source.originalRelativePath));

    ResearchSource withoutOriginal = sourceNumbered(3);
    EXPECT_EQ(repository->originalURL(withoutOriginal), std::nullopt);

    const QString name = QFileInfo(*source.originalRelativePath).fileName();
    writeBytes(at("originals/sub/" + name), "original bytes 1");
    QFile::link(at(*source.originalRelativePath), at("originals/" + researchcoding::uuidText(source.id) + ".link"));
    const QString refused[] = {
        "originals/../sources/" + name,
        "originals/sub/" + name,
        *other.originalRelativePath,
        "originals/" + researchcoding::uuidText(source.id) + ".link",
    };
    for (const QString& path : refused) {
        ResearchSource probe = source;
        probe.originalRelativePath = path;
        EXPECT_EQ(failureText([&] { repository->originalURL(probe); }), unverified) << path.toStdString();
    }
    ResearchSource changed = source;
    changed.originalDigest = QString(64, u'0');
    EXPECT_EQ(failureText([&] { repository->originalURL(changed); }), unverified);
    ResearchSource missing = source;
    missing.originalRelativePath = "originals/" + researchcoding::uuidText(source.id) + ".gone";
    EXPECT_THROW(repository->originalURL(missing), ResearchStorageError);
}

TEST_F(ResearchRepositoryTest, TheSameOriginalAndTextFindTheFirstSourceByFileName)
{
    const ResearchSource first = savedWithOriginal(*repository, 1);
    ResearchSource second = sourceNumbered(2);
    second.originalDigest = first.originalDigest;
    second.originalRelativePath = first.originalRelativePath;
    repository->saveSource(second);

    EXPECT_EQ(repository->sourceForOriginal(*first.originalDigest, first.text), first);
    EXPECT_EQ(repository->sourceForOriginal(*first.originalDigest, u"other text"_qs), std::nullopt);

    // The first one's original no longer verifies: the lookup fails.
    writeBytes(at(*first.originalRelativePath), "changed");
    EXPECT_THROW(repository->sourceForOriginal(*first.originalDigest, first.text), ResearchFailure);
}

TEST_F(ResearchRepositoryTest, DeletingADossierLeavesItsSources)
{
    const ResearchSource source = sourceNumbered(1);
    repository->saveSource(source);
    const ResearchDossier dossier = researchDossier({source});
    repository->saveDossier(dossier);
    repository->deleteDossier(dossier.id);
    repository->deleteDossier(dossier.id);
    const auto contents = repository->loadAll();
    EXPECT_TRUE(contents.dossiers.empty());
    EXPECT_EQ(contents.sources.size(), 1u);
}

TEST_F(ResearchRepositoryTest, AnOperationPerformedOnTheQueueReportsOnTheMainThread)
{
    repository->saveSource(sourceNumbered(1));
    std::optional<ResearchOutcome<ResearchRepository::Contents>> loaded;
    repository->perform([](ResearchRepository& r) { return r.loadAll(); },
                        [&](ResearchOutcome<ResearchRepository::Contents> outcome) {
                            EXPECT_TRUE(isMainThread());
                            loaded = std::move(outcome);
                        });
    std::optional<ResearchDone> failed;
    repository->performVoid([](ResearchRepository&) { throw ResearchFailure(u"no"_qs); },
                            [&](ResearchDone outcome) { failed = std::move(outcome); });
    ASSERT_TRUE(QM_PUMP_UNTIL(loaded && failed));
    EXPECT_EQ(loaded->value->sources.size(), 1u);
    EXPECT_FALSE(failed->succeeded());
}

} // namespace
} // namespace qm::test
