// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchFailureText.h"
#include "research/ResearchStoreFixture.h"
#include "research/store/ResearchArchiveTransfer.h"
#include "research/store/ResearchEvidenceEditor.h"

#include "base/Json.h"
#include "models/SHA256Digest.h"
#include "research/ResearchArchive.h"
#include "research/ResearchCoding.h"

#include "support/EventLoop.h"

#include <QJsonDocument>

namespace qm::test {
namespace {

// A loaded store with one saved collection of one passage over one source.
class ResearchStoreArchiveTest : public ResearchStoreFixture {
protected:
    void SetUp() override
    {
        // The changed dossier has to be saved again before load(), since the store reads its
        // collections from the repository.
        dossier = savedDossier(1);
        dossier.totalChunks = 1; // the one part of its one short source
        repository->saveDossier(dossier);
        load();
        source = store->sources().at(0);
    }

    bool importFrom(const QByteArray& bytes)
    {
        const QString path = outsideFile(u"collection.json"_qs, bytes);
        // Stays empty until the callback runs, which keeps "no answer yet" apart from a refused
        // import. The transfer must also have given up its job by the time it answers, or the
        // check for a busy store fails.
        std::optional<bool> imported;
        store->archive().importArchive(path, [&](bool ok) { imported = ok; });
        EXPECT_TRUE(QM_PUMP_UNTIL(imported.has_value()));
        EXPECT_FALSE(store->isBusy());
        return imported.value_or(false);
    }

    // Takes the archive apart, lets the caller change the collection inside it and writes it out
    // indented. That format puts a space after the colon, which the text replacement of the schema
    // version below relies on.
    static QByteArray withDossier(const QByteArray& bytes, const std::function<void(QJsonObject&)>& change)
    {
        QJsonObject archive = json::parseObject(bytes);
        QJsonObject inner = archive.value(u"dossier"_qs).toObject();
        change(inner);
        archive.insert(u"dossier"_qs, inner);
        return QJsonDocument(archive).toJson();
    }

    ResearchDossier dossier;
    ResearchSource source;
};

TEST_F(ResearchStoreArchiveTest, AnArchiveComesBackIntoTheSameStoreAsASelectedCopy)
{
    const QByteArray bytes = store->archive().exportArchive();
    const QJsonObject top = json::parseObject(bytes);
    // keys() of a QJsonObject comes sorted, so this shows which keys exist but not their order in
    // the file. The comparison of positions in the bytes below shows that.
    EXPECT_EQ(top.keys(), (QStringList{u"dossier"_qs, u"schemaVersion"_qs, u"sources"_qs}));
    EXPECT_EQ(top.value(u"schemaVersion"_qs).toInt(), 2);
    EXPECT_TRUE(bytes.indexOf("\n    \"") > 0); // indented
    EXPECT_LT(bytes.indexOf("\"dossier\""), bytes.indexOf("\"schemaVersion\""));

    ASSERT_TRUE(importFrom(bytes)) << store->errorMessage().value_or(QString()).toStdString();
    // The archived source has the id and text of the loaded one, so it is shared and not added
    // twice. The collection's id is taken, however, so the copy gets a new one.
    EXPECT_EQ(store->sources().size(), 1u);
    ASSERT_EQ(store->dossiers().size(), 2u);
    const ResearchDossier copy = *store->selectedDossier();
    EXPECT_NE(copy.id, dossier.id);
    EXPECT_EQ(copy.evidence, dossier.evidence);
    EXPECT_EQ(storedDossier(copy.id).id, copy.id);
    EXPECT_EQ(storedDossier(dossier.id), dossier); // the original is untouched
    EXPECT_EQ(repository->loadAll().sources.size(), 1u);
}

TEST_F(ResearchStoreArchiveTest, RunningWorkComesInPausedAndNewSourcesAreSnapshots)
{
    ResearchArchive archive;
    archive.dossier = dossier;
    // An id the store doesn't know is kept by the import, which is why the stored collection can
    // be looked up by it below.
    archive.dossier.id = QUuid::createUuid();
    archive.dossier.status = ResearchRunStatus::running;
    ResearchSource other = sourceNumbered(7, u"One river. Two rivers. Three rivers."_qs);
    // Path and digest point to a file that the archive doesn't carry. The import must drop the
    // path, or the source would claim an original that this library lacks.
    other.originalRelativePath = u"originals/"_qs + researchcoding::uuidText(other.id) + u".txt"_qs;
    other.originalDigest = u"abc"_qs;
    archive.dossier.sourceIDs = {other.id};
    // The passages have to follow the collection to its new source, or they would refer to one
    // that the archive doesn't list.
    for (ResearchEvidence& passage : archive.dossier.evidence)
        passage.sourceID = other.id;
    archive.sources = {other};
    ResearchAnalysisWork work;
    // The scan and the analysis each have a status of their own. Both are set to running, and both
    // must come in paused, since no job in this store belongs to them.
    work.status = ResearchRunStatus::running;
    work.evidence = archive.dossier.evidence;
    work.sourceContexts = {{other.id, other.displayName, other.bibliography}};
    work.scanTotal = 1;
    work.batchCount = 1;
    archive.dossier.analyses = {{QUuid::createUuid(), u"Why?"_qs, {}, 1, work}};
    const QByteArray bytes = archive.encoded();
    ASSERT_TRUE(importFrom(bytes)) << store->errorMessage().value_or(QString()).toStdString();
    const ResearchDossier imported = storedDossier(archive.dossier.id);
    EXPECT_EQ(imported.status, ResearchRunStatus::paused);
    ASSERT_EQ(imported.analyses.size(), 1u);
    EXPECT_EQ(imported.analyses[0].work->status, ResearchRunStatus::paused);
    ASSERT_EQ(store->sources().size(), 2u);
    // The new source is appended, so the last entry is the imported one and the source that was
    // loaded before stays in front.
    EXPECT_EQ(store->sources().back().id, other.id);
    EXPECT_EQ(store->sources().back().originalRelativePath, std::nullopt);
    EXPECT_TRUE(store->sources().back().warnings.contains(QString::fromUtf8(ResearchArchive::snapshotWarning)));
}

TEST_F(ResearchStoreArchiveTest, AConflictingSourceOrAnUnknownVersionWritesNothing)
{
    // The first source is new, the second has a loaded id with another text.
    const ResearchSource fresh = sourceNumbered(8, u"A fresh marsh text."_qs);
    ResearchSource changed = source;
    changed.text = u"One river, changed."_qs;
    // The digest is computed anew to fit the changed text. The source is then consistent in
    // itself, and what remains to refuse is its conflict with the loaded source of the same id.
    changed.digest = sha256Hex(changed.text);
    ResearchArchive archive;
    archive.dossier = dossier;
    archive.dossier.id = QUuid::createUuid();
    // Removed because these passages were taken from the old text, and the archive now holds
    // another one under that id.
    archive.dossier.evidence.clear();
    archive.dossier.totalChunks = 2;
    archive.dossier.sourceIDs = {fresh.id, changed.id};
    archive.sources = {fresh, changed};
    const QByteArray conflicting = archive.encoded();

    const struct {
        QByteArray bytes;
        QString message;
    } cases[] = {
        {conflicting, QString::fromUtf8(ResearchArchiveTransfer::importConflictMessage)},
        {withDossier(store->archive().exportArchive(), [](QJsonObject&) {}).replace("\"schemaVersion\": 2", "\"schemaVersion\": 3"),
         QString::fromUtf8(ResearchArchive::structureMessage)},
    };
    // An import that saved sources one by one would have written the new one before it met the
    // conflict. Memory and disk are therefore both checked to hold just what they held before.
    for (const auto& c : cases) {
        EXPECT_FALSE(importFrom(c.bytes));
        EXPECT_EQ(store->errorMessage(), c.message);
        EXPECT_EQ(store->sources().size(), 1u);
        EXPECT_EQ(store->dossiers().size(), 1u);
        const ResearchRepository::Contents disk = repository->loadAll();
        EXPECT_EQ(disk.sources.size(), 1u);
        EXPECT_EQ(disk.dossiers.size(), 1u);
    }
}

TEST_F(ResearchStoreArchiveTest, PendingNotesOrNoSelectionGiveNoExport)
{
    // Shows that the export works with a selection and no pending notes, so that the refusals
    // below can be put down to those two conditions.
    const std::optional<QString> report = store->archive().exportMarkdown();
    ASSERT_TRUE(report.has_value());
    EXPECT_FALSE(report->isEmpty());

    store->evidence().stageEvidenceEdit(dossier.id, dossier.evidence[0].id, u"pending"_qs, {}, true);
    // The two exports refuse in different ways: the Markdown one returns nothing and sets the
    // store's message, the archive one throws an error with the same text.
    EXPECT_EQ(store->archive().exportMarkdown(), std::nullopt);
    EXPECT_EQ(store->errorMessage(), QString::fromUtf8(ResearchStore::waitForNotesMessage));
    EXPECT_EQ(failureText([&] { store->archive().exportArchive(); }), QString::fromUtf8(ResearchStore::waitForNotesMessage));
    bool flushed = false;
    store->evidence().flushEvidenceEdits([&](bool) { flushed = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(flushed));

    // Cleared so that the check below can tell a silent refusal from the message left by the
    // pending note. Without a selection the Markdown export says nothing, while the archive export
    // throws.
    store->setErrorMessage(std::nullopt);
    store->setSelectedDossierID(std::nullopt);
    EXPECT_EQ(store->archive().exportMarkdown(), std::nullopt);
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    EXPECT_EQ(failureText([&] { store->archive().exportArchive(); }), QString::fromUtf8(ResearchArchiveTransfer::chooseDossierMessage));
}

} // namespace
} // namespace qm::test
