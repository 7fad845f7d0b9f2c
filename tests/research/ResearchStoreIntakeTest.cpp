// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchFailureText.h"
#include "research/ResearchStoreFixture.h"
#include "research/store/ResearchCounting.h"
#include "research/store/ResearchModelAccess.h"
#include "research/store/ResearchSourceIntake.h"

#include "research/ResearchCoding.h"
#include "research/ResearchFailure.h"
#include "research/statistics/ResearchCountReport.h"

#include "support/EventLoop.h"

#include <QDir>
#include <QFile>

namespace qm::test {
namespace {

// The store over a loaded library with two sources about marshes; the model
// fails the test if anything reaches it.
class ResearchStoreIntakeTest : public ResearchStoreFixture {
protected:
    // The order matters: the sources must be on disk before loading, and the dependencies must be
    // altered before they are moved into the store. load() then finds a store already made and
    // does not replace it with a default one.
    void SetUp() override
    {
        saveMarshSources();
        ResearchStore::Dependencies deps = dependencies();
        // A call is counted and answered at once with an empty JSON object and no error, so a test
        // that reaches the model goes on running. The call shows up only where a test compares
        // modelCalls with 0.
        deps.configuredCompletion = [this](const QString&, const QString&, const ResearchStore::Server&,
                                           const ResearchStore::CompletionPolicy&, std::stop_token,
                                           ResearchStore::Completion<QString> done) {
            ++modelCalls;
            done({u"{}"_qs, nullptr});
        };
        // The exchange empties nextSourceID as it is read, so a chosen id serves exactly one
        // source and the next ones get random ids again.
        deps.newSourceID = [this] { return nextSourceID ? *std::exchange(nextSourceID, std::nullopt) : QUuid::createUuid(); };
        makeStore(std::move(deps));
        load();
    }

    // Starts the creation and runs the event loop until the callback has answered. The optional
    // tells "no answer yet" from "refused"; if the wait runs out, the expectation fails and the
    // result reads as false.
    bool create(const QString& title, const QString& topic, const std::vector<QUuid>& ids)
    {
        std::optional<bool> made;
        store->createResearch(title, topic, ids, [&](bool ok) { made = ok; });
        EXPECT_TRUE(QM_PUMP_UNTIL(made.has_value()));
        return made.value_or(false);
    }

    // Does the same waiting for any store call that reports a bool. The caller passes a lambda
    // that receives the callback and hands it on to the call under test.
    template <typename Entry>
    bool saved(Entry entry)
    {
        std::optional<bool> result;
        entry([&](bool ok) { result = ok; });
        EXPECT_TRUE(QM_PUMP_UNTIL(result.has_value()));
        return result.value_or(false);
    }

    // Waits for a count run and returns its outcome whole, so callers can look at either the value
    // or the error. After a wait that runs out, a default outcome comes back beside the failed
    // expectation.
    ResearchOutcome<ResearchStatisticsResult> statistics(const ResearchRequestPlan& plan, const QUuid& dossierID)
    {
        std::optional<ResearchOutcome<ResearchStatisticsResult>> outcome;
        store->counting().runStatistics(plan, dossierID, [&](ResearchOutcome<ResearchStatisticsResult> o) { outcome = std::move(o); });
        EXPECT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
        return outcome.value_or(ResearchOutcome<ResearchStatisticsResult>{});
    }

    // The callback carries no result, so it fires for failed files as well; tests read failures
    // from errorMessage() afterwards.
    void importAll(const QStringList& paths)
    {
        bool done = false;
        store->intake().importFiles(paths, [&] { done = true; });
        ASSERT_TRUE(QM_PUMP_UNTIL(done));
    }

    QString textFile(const QString& name, const QByteArray& bytes) const { return outsideFile(name, bytes); }

    // Sets just the operation and a single term; the rest of the plan keeps its defaults.
    static ResearchRequestPlan countPlan(const QString& term)
    {
        ResearchRequestPlan plan;
        plan.operation = ResearchRequestPlan::Operation::count;
        plan.terms = {term};
        return plan;
    }

    int modelCalls = 0;
    // Set this before an import when the test must know the path of the record in advance.
    std::optional<QUuid> nextSourceID;
};

TEST_F(ResearchStoreIntakeTest, ACollectionKeepsEachKnownSourceOnceAndTakesItsTitleFromTheTopic)
{
    const QString topic = QString(150, u'm');
    // The blank title falls back to the first 100 of the topic's 150 characters, and the topic
    // loses the newline and spaces around it. Of the three ids one is a repeat and one matches no
    // source, which leaves a single id.
    ASSERT_TRUE(create(u"  "_qs, u"\n"_qs + topic + u"  "_qs, {first.id, first.id, QUuid::createUuid()}));
    const ResearchDossier made = *store->selectedDossier();
    EXPECT_EQ(made.sourceIDs, std::vector<QUuid>{first.id});
    EXPECT_EQ(made.title, topic.left(100));
    EXPECT_EQ(made.topic, topic);
    EXPECT_EQ(made.totalChunks, 1);
    EXPECT_EQ(made.status, ResearchRunStatus::ready);
    EXPECT_TRUE(made.counts.empty());
    // Compares the file with the dossier in memory, so a field lost in writing or reading would
    // show here.
    EXPECT_EQ(storedDossier(made.id), made);
    EXPECT_EQ(store->dossiers().front().id, made.id);
    EXPECT_FALSE(store->isBusy());
    EXPECT_EQ(modelCalls, 0);
}

TEST_F(ResearchStoreIntakeTest, ATopicMustFitAndNameAReadableSource)
{
    // 4000 characters is the longest topic accepted and 4001 is one too many. A topic of white
    // space, or a list without a known source, is refused with the same message.
    const struct {
        QString topic;
        std::vector<QUuid> ids;
        bool accepted;
    } cases[] = {
        {QString(4000, u'a'), {first.id}, true},
        {QString(4001, u'a'), {first.id}, false},
        {u" \n "_qs, {first.id}, false},
        {u"marshes"_qs, {QUuid::createUuid()}, false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a message left by one refusal cannot satisfy the check of the
        // next.
        store->setErrorMessage(std::nullopt);
        EXPECT_EQ(create(u"Title"_qs, c.topic, c.ids), c.accepted) << c.topic.size();
        EXPECT_EQ(store->errorMessage(), c.accepted ? std::nullopt
                                                    : std::optional(QString::fromUtf8(ResearchStore::topicMessage)));
    }
    // Only the first case was accepted, so the refused ones left no dossier behind.
    EXPECT_EQ(store->dossiers().size(), 1u);
}

TEST_F(ResearchStoreIntakeTest, ACountTopicIsCountedAtCreationWithoutTheModel)
{
    ASSERT_TRUE(create({}, u"How many times does the word marsh appear?"_qs, {first.id, second.id}));
    const ResearchDossier made = *store->selectedDossier();
    ASSERT_EQ(made.counts.size(), 1u);
    EXPECT_EQ(made.counts[0].term, u"marsh"_qs);
    EXPECT_FALSE(made.counts[0].caseSensitive);
    // The first text has "marsh", "Marsh" and "MARSH", which makes 3 when case is ignored; the
    // second has the word once. The entries follow the order of the ids given.
    EXPECT_EQ(made.counts[0].counts, (std::vector<ResearchSourceCount>{{first.id, 3}, {second.id, 1}}));
    EXPECT_EQ(storedDossier(made.id).counts, made.counts);
    EXPECT_EQ(store->activeJobID(), std::nullopt); // no scan started
    EXPECT_TRUE(store->progressText().isEmpty());
    EXPECT_EQ(modelCalls, 0);
}

// Follows the number of term records through two runs: creation leaves one, the first run replaces
// it, and the second run adds another, so the file ends with two counts and two statistics.
TEST_F(ResearchStoreIntakeTest, APlainStatisticsRunReplacesTheSameCountAndAddsItsReport)
{
    ASSERT_TRUE(create({}, u"How many times does the word marsh appear?"_qs, {first.id, second.id}));
    const QUuid id = *store->selectedDossierID();
    // Taken before the run, since the record it belongs to is gone afterwards.
    const QUuid earlierCount = store->selectedDossier()->counts.at(0).id;

    const auto run = statistics(countPlan(u"marsh"_qs), id);
    ASSERT_TRUE(run.succeeded()) << ResearchStore::userMessage(run.error).toStdString();
    ResearchDossier stored = storedDossier(id);
    ASSERT_EQ(stored.counts.size(), 1u);
    EXPECT_NE(stored.counts[0].id, earlierCount);
    // The dossier's count is the very record of the run's result, id included, not a second one
    // with equal numbers.
    EXPECT_EQ(stored.counts[0], run.value->terms.at(0));
    ASSERT_EQ(stored.analyses.size(), 1u);
    EXPECT_EQ(stored.analyses[0].id, run.value->id);
    // The plan carries no question of its own here, and the report is filed under the dossier's
    // topic.
    EXPECT_EQ(stored.analyses[0].question, stored.topic);
    EXPECT_EQ(stored.analyses[0].text, ResearchCountReport::countReportText(*run.value));
    EXPECT_EQ(stored.statistics->size(), 1u);
    EXPECT_FALSE(store->isBusy());

    // A second identical run keeps the first run's term records.
    const auto again = statistics(countPlan(u"marsh"_qs), id);
    ASSERT_TRUE(again.succeeded());
    stored = storedDossier(id);
    EXPECT_EQ(stored.counts.size(), 2u);
    EXPECT_EQ(stored.statistics->size(), 2u);
    // The selected dossier in memory must match the file after both runs.
    EXPECT_EQ(store->selectedDossier(), stored);
}

TEST_F(ResearchStoreIntakeTest, StatisticsRefusalsSayWhatIsWrong)
{
    ASSERT_TRUE(create(u"Marsh"_qs, u"marsh birds"_qs, {first.id}));
    const QUuid id = *store->selectedDossierID();
    // The outcome holds its error as an exception pointer; rethrowing it inside the lambda lets
    // failureText turn it into the message a user would see.
    EXPECT_EQ(failureText([&] { std::rethrow_exception(statistics(countPlan(u"marsh"_qs), QUuid::createUuid()).error); }),
              QString::fromUtf8(ResearchStore::dossierNotFoundMessage));

    // Makes the store busy without any work behind it, so it stays busy until finishJob() gets
    // this same id.
    const QUuid job = store->beginJob(u"Scanning…"_qs);
    EXPECT_EQ(failureText([&] { std::rethrow_exception(statistics(countPlan(u"marsh"_qs), id).error); }),
              QString::fromUtf8(ResearchStore::busyMessage));
    std::optional<ResearchOutcome<ResearchRequestPlan>> planned;
    store->model().planRequest(u"marsh"_qs, {first}, false, [&](ResearchOutcome<ResearchRequestPlan> o) { planned = o; });
    // There is no pumping before this check: a busy store has to answer before planRequest()
    // returns.
    ASSERT_TRUE(planned);
    EXPECT_EQ(failureText([&] { std::rethrow_exception(planned->error); }), QString::fromUtf8(ResearchStore::busyMessage));
    store->finishJob(job);
    // Still no value at all, not an empty list: neither refused run wrote to the dossier.
    EXPECT_EQ(storedDossier(id).statistics, std::nullopt);
}

// A busy store refuses attachments and says so, rather than answering as if
// they were in; once the job ends the same attachment comes in.
TEST_F(ResearchStoreIntakeTest, ARefusedAttachmentImportSaysTheStoreIsBusy)
{
    const ResearchStore::AttachmentSource ready{true, u"scan.png"_qs, u"abc"_qs, u"Read by OCR."_qs, u"Marsh text."_qs};
    const auto import = [&] {
        // The outer optional says whether the callback has come, the inner one whether it brought
        // a failure. One level could not tell a successful import from one that has not answered.
        std::optional<std::optional<CausedFailure>> outcome;
        // The callback type is spelled out to ask for the form that reports a failure; a later
        // test passes a callback without arguments.
        store->intake().addAttachmentSources({ready}, std::function<void(std::optional<CausedFailure>)>(
                                                 [&](std::optional<CausedFailure> failure) { outcome = failure; }));
        EXPECT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
        return outcome.value_or(std::nullopt);
    };
    const QUuid job = store->beginJob(u"Scanning…"_qs);
    EXPECT_EQ(import(), (CausedFailure{QString::fromUtf8(ResearchStore::busyMessage), std::nullopt}));
    store->finishJob(job);
    EXPECT_EQ(import(), std::nullopt);
    EXPECT_TRUE(std::ranges::any_of(store->sources(), [](const ResearchSource& s) { return s.displayName == u"scan.png"_qs; }));
}

TEST_F(ResearchStoreIntakeTest, PlanningASimpleCountNeedsNoModelAndEndsTheJob)
{
    std::optional<ResearchOutcome<ResearchRequestPlan>> planned;
    store->model().planRequest(u"How many times does the word marsh appear?"_qs, {first}, false,
                       [&](ResearchOutcome<ResearchRequestPlan> o) { planned = o; });
    // Checked before the event loop runs, while the job is still open. Even a plan that needs no
    // model is delivered later, not from inside the call.
    EXPECT_TRUE(store->isBusy());
    EXPECT_EQ(store->progressText(), QString::fromUtf8(ResearchModelAccess::planningKey));
    ASSERT_TRUE(QM_PUMP_UNTIL(planned.has_value()));
    ASSERT_TRUE(planned->succeeded()) << ResearchStore::userMessage(planned->error).toStdString();
    EXPECT_EQ(planned->value->terms, QStringList{u"marsh"_qs});
    EXPECT_FALSE(store->isBusy());
    EXPECT_EQ(modelCalls, 0);
}

// The question is not a simple count, and the stop comes before the event loop has run. The
// callback must still arrive, carrying a cancellation, and only the end of the job clears both the
// busy and the stopping state.
TEST_F(ResearchStoreIntakeTest, AStoppedPlanningEndsInCancellation)
{
    std::optional<ResearchOutcome<ResearchRequestPlan>> planned;
    store->model().planRequest(u"Which birds live by the marsh?"_qs, {first}, false,
                       [&](ResearchOutcome<ResearchRequestPlan> o) { planned = o; });
    store->stop();
    EXPECT_TRUE(store->isStopping());
    ASSERT_TRUE(QM_PUMP_UNTIL(planned.has_value()));
    EXPECT_TRUE(isCancellation(planned->error));
    EXPECT_FALSE(store->isBusy());
    EXPECT_FALSE(store->isStopping());
}

TEST_F(ResearchStoreIntakeTest, AnUnreadableFileIsOneLineAndTheOthersAreImported)
{
    const QString one = textFile(u"one.txt"_qs, "The first marsh text.");
    const QString two = textFile(u"two.pdf"_qs, "not a pdf at all");
    const QString three = textFile(u"three.txt"_qs, "The third marsh text.");
    store->setErrorMessage(u"earlier"_qs);
    // The first path is given twice but adds one source. With the two from the setup that makes 2
    // + 2 = 4, and the newest comes first: three.txt, then one.txt.
    importAll({one, two, three, one});
    ASSERT_EQ(store->sources().size(), 4u);
    EXPECT_EQ(store->sources()[0].displayName, u"three.txt"_qs);
    EXPECT_EQ(store->sources()[1].displayName, u"one.txt"_qs);
    const QString message = store->errorMessage().value_or(QString());
    // The new message replaces "earlier" and is not appended to it.
    EXPECT_TRUE(message.startsWith(u"two.pdf: "_qs)) << message.toStdString();
    EXPECT_FALSE(message.contains(u'\n'));
    EXPECT_FALSE(store->isBusy());
    EXPECT_TRUE(store->progressText().isEmpty());
    const ResearchSource& imported = store->sources()[1];
    ASSERT_TRUE(imported.originalRelativePath.has_value());
    // The stored path is relative to the repository folder, so it has to be resolved with at().
    EXPECT_TRUE(QFile::exists(at(*imported.originalRelativePath)));
    // Reads the records back from disk, which shows that the imports were written and not just
    // listed in memory.
    EXPECT_EQ(repository->loadAll().sources.size(), 4u);
}

// Both files fail, and the message has one line for each, joined by a newline in the order of the
// paths.
TEST_F(ResearchStoreIntakeTest, FailedFilesEachGetALineInOrder)
{
    importAll({textFile(u"a.pdf"_qs, "x"), textFile(u"b.pdf"_qs, "y")});
    const QStringList lines = store->errorMessage().value_or(QString()).split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"a.pdf: "_qs));
    EXPECT_TRUE(lines[1].startsWith(u"b.pdf: "_qs));
}

TEST_F(ResearchStoreIntakeTest, ARecordThatCannotBeWrittenTakesItsOriginalAlong)
{
    // Hidden entries are listed too, so a leftover with a hidden name would also make the
    // comparison with the later listing fail.
    const QStringList before = QDir(at("originals")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Fixing the id in advance gives the path where the import will try to write its record, so
    // that path can be blocked beforehand.
    nextSourceID = QUuid::createUuid();
    // Something in the way of the record: the atomic rename cannot replace a folder.
    QDir().mkpath(at("sources/" + researchcoding::uuidText(*nextSourceID) + ".json/blocked"));
    importAll({textFile(u"book.txt"_qs, "A marsh book.")});
    EXPECT_TRUE(store->errorMessage().value_or(QString()).startsWith(u"book.txt: "_qs));
    EXPECT_EQ(QDir(at("originals")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // Just the two sources from the setup: a source whose record failed must not appear in memory
    // either.
    EXPECT_EQ(store->sources().size(), 2u);
}

TEST_F(ResearchStoreIntakeTest, PastedTextUpToTheLimitBecomesASource)
{
    // The letter takes one byte in UTF-8, so the number of characters equals the number of bytes.
    // This text sits exactly on the limit, and one more letter below goes over it.
    const QString exact(ResearchSourceIntake::maximumPastedBytes, u'a');
    EXPECT_TRUE(saved([&](auto done) { store->intake().addPastedSource(u"  "_qs, exact, done); }));
    ASSERT_EQ(store->sources().size(), 3u);
    // A blank name gives the default display name, but that default is not copied into the
    // bibliography title.
    EXPECT_EQ(store->sources()[0].displayName, QString::fromUtf8(ResearchSourceIntake::pastedSourceName));
    EXPECT_TRUE(store->sources()[0].bibliography.title.isEmpty());
    EXPECT_EQ(store->sources()[0].text.size(), exact.size());

    // Text that is too long and text of white space alone share one message and add nothing.
    for (const QString& refused : {exact + u'a', u" \n\t"_qs}) {
        store->setErrorMessage(std::nullopt);
        EXPECT_FALSE(saved([&](auto done) { store->intake().addPastedSource(u"Name"_qs, refused, done); }));
        EXPECT_EQ(store->errorMessage(), QString::fromUtf8(ResearchSourceIntake::pasteMessage));
    }
    EXPECT_EQ(store->sources().size(), 3u);

    // The same text twice gives two sources; the text is kept untrimmed.
    EXPECT_TRUE(saved([&](auto done) { store->intake().addPastedSource(u" Notes "_qs, u" marsh \n"_qs, done); }));
    // Unlike a repeated file or attachment, a repeated paste is kept, so the total goes from 3 to
    // 5. The name is trimmed while the text is not.
    EXPECT_TRUE(saved([&](auto done) { store->intake().addPastedSource(u" Notes "_qs, u" marsh \n"_qs, done); }));
    EXPECT_EQ(store->sources()[0].text, u" marsh \n"_qs);
    EXPECT_EQ(store->sources()[0].displayName, u"Notes"_qs);
    EXPECT_EQ(store->sources().size(), 5u);
}

TEST_F(ResearchStoreIntakeTest, AttachmentsWithTextBecomeSourcesOnceAndOthersAreSkippedOrRefused)
{
    const ResearchStore::AttachmentSource ready{true, u"scan.png"_qs, u"abc"_qs, u"Read by OCR."_qs, u"Marsh text."_qs};
    const ResearchStore::AttachmentSource preparing{false, u"later.png"_qs, u"def"_qs, {}, u"Other text."_qs};
    bool done = false;
    // Of the three entries the unready one is skipped without an error and the repeated one counts
    // once, so the two sources become three.
    store->intake().addAttachmentSources({preparing, ready, ready}, [&] { done = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(done));
    ASSERT_EQ(store->sources().size(), 3u);
    const ResearchSource& added = store->sources()[0];
    EXPECT_EQ(added.displayName, u"scan.png"_qs);
    EXPECT_EQ(added.originalDigest, u"abc"_qs);
    EXPECT_EQ(added.importNote, u"Read by OCR."_qs);
    EXPECT_EQ(added.bibliography.title, u"scan.png"_qs);
    EXPECT_EQ(added.warnings, QStringList{QString::fromUtf8(ResearchSourceIntake::attachmentWarning)});
    EXPECT_EQ(store->errorMessage(), std::nullopt);

    // The marker is not blank, so a check for white space alone would let it in as text; both must
    // end in the same refusal.
    for (const QString& text : {u"  "_qs, QString::fromUtf8(ResearchSourceIntake::noImageTextMarker)}) {
        // Without this reset the flag from the previous import would end the wait at once.
        done = false;
        store->intake().addAttachmentSources({{true, u"blank.png"_qs, u"x"_qs, {}, text}}, [&] { done = true; });
        ASSERT_TRUE(QM_PUMP_UNTIL(done));
        EXPECT_EQ(store->errorMessage(), QString::fromUtf8(ResearchSourceIntake::noReadableTextMessage));
        EXPECT_FALSE(store->isBusy());
    }
    EXPECT_EQ(store->sources().size(), 3u);
}

TEST_F(ResearchStoreIntakeTest, EditsOfSourcesAndTitlesSaveOnlyRealChanges)
{
    ResearchBibliography record{u"Marsh Book"_qs, u"A. Writer"_qs, u"Press"_qs, u"en"_qs};
    // An id that matches no source answers false.
    EXPECT_FALSE(saved([&](auto done) { store->intake().updateSource(QUuid::createUuid(), record, done); }));
    EXPECT_TRUE(saved([&](auto done) { store->intake().updateSource(second.id, record, done); }));
    // Still two records on disk: the edit overwrote the source's own record and did not add one.
    EXPECT_EQ(repository->loadAll().sources.size(), 2u);
    const auto edited = std::ranges::find_if(store->sources(), [&](const ResearchSource& s) { return s.id == second.id; });
    EXPECT_EQ(edited->bibliography, record);
    // Changing the bibliography must leave the text alone, since counts and passages refer to it.
    EXPECT_EQ(edited->text, second.text);

    // The ids are given with second before first, so the order check at the end cannot pass merely
    // because the sources were saved the other way round.
    ASSERT_TRUE(create(u"Old"_qs, u"marsh birds"_qs, {second.id, first.id}));
    const QUuid id = *store->selectedDossierID();
    // Taken after the creation, which changes the dossiers itself, so the comparison covers the
    // refused rename alone.
    const int writes = dossierChanges;
    EXPECT_FALSE(saved([&](auto done) { store->renameDossier(id, u"   "_qs, done); }));
    EXPECT_EQ(dossierChanges, writes);
    EXPECT_TRUE(saved([&](auto done) { store->renameDossier(id, u" New name \n"_qs, done); }));
    // Read from the file: the new title was written without the spaces and newline around it.
    EXPECT_EQ(storedDossier(id).title, u"New name"_qs);

    // The selected collection's sources come in its order.
    const std::vector<ResearchSource> selected = store->selectedSources();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].id, second.id);
    EXPECT_EQ(selected[1].id, first.id);
}

} // namespace
} // namespace qm::test
