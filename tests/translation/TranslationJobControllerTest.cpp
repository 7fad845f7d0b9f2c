// SPDX-License-Identifier: GPL-3.0-or-later
// Whole translation jobs over the in-process model in small: units in order
// with their notes, outputs and receipts beside the sources, skips and resumes
// on the next run, stops, failed chunks, refused and failing input, deletion,
// subtitle jobs and the model list.
#include "translation/TranslationJobFixture.h"
#include "translation/jobs/TranslationModelChoice.h"
#include "translation/jobs/TranslationResultDeletion.h"
#include "translation/jobs/TranslationWorkPools.h"
#include "support/FailureCauseCases.h"
#include "support/LoggedText.h"

#include "base/NativePath.h"
#include "core/LocalizedCount.h"
#include "llm/MLXError.h"

#include <fcntl.h>
#include <unistd.h>

namespace qm {
namespace {

using namespace test;

class TranslationJobControllerTest : public TranslationJobTest {
protected:
    const QString blockedAdvice = u"Something that Quillmarsh did not make, a file or a link, is where the result goes. "
                                  u"Move or rename it, then run again."_qs;

    // The last failure names what is in the result's place.
    void expectBlockedOutput()
    {
        EXPECT_EQ(controller->state().lastFailureCategory, TranslationJobControl::FailureCategory::blockedOutput);
        EXPECT_EQ(controller->state().lastFailureReason.value_or(QString()), blockedAdvice);
        EXPECT_TRUE(controller->lastSummary().endsWith(blockedAdvice)) << controller->lastSummary().toStdString();
    }
};

TEST_F(TranslationJobControllerTest, TwoFilesIntoTwoLanguagesRunFourUnitsAndASecondRunSkipsThem)
{
    const QString a = write(u"in/a.txt"_qs, "Good morning");
    const QString b = write(u"in/b.txt"_qs, "Good night");
    run(job({a, b}, {u"ru"_qs, u"de"_qs}));

    const QStringList progress{u"1 / 4 · a.txt → Русский"_qs, u"2 / 4 · a.txt → Deutsch"_qs,
                               u"3 / 4 · b.txt → Русский"_qs, u"4 / 4 · b.txt → Deutsch"_qs};
    QStringList seen;
    for (const QString& note : notes) {
        if (progress.contains(note))
            seen.append(note);
    }
    EXPECT_EQ(seen, progress) << notes.join(u" | "_qs).toStdString();
    for (const QString& output : {u"in/translate/ru/a.txt"_qs, u"in/translate/de/a.txt"_qs, u"in/translate/ru/b.txt"_qs,
                                  u"in/translate/de/b.txt"_qs}) {
        EXPECT_TRUE(readText(path(output)).startsWith(u"T("_qs)) << output.toStdString();
        EXPECT_TRUE(QFileInfo::exists(TranslationResultDeletion::receiptPath(path(output)))) << output.toStdString();
    }
    EXPECT_EQ(controller->note(), u"Done · 4 translations written to /translate/"_qs);
    EXPECT_EQ(controller->lastSummary(), u"Translated 4/4 ✓"_qs);
    EXPECT_EQ(controller->completedUnits(), 4);
    EXPECT_FALSE(controller->canResume());
    EXPECT_FALSE(controller->lastRunFailed());
    EXPECT_EQ(controller->state().completedOutputs.size(), 4);
    ASSERT_EQ(notifications.shown().size(), 1u);
    EXPECT_EQ(notifications.shown()[0].title, u"Translation finished"_qs);
    EXPECT_EQ(notifications.shown()[0].body, u"Translated 4/4 ✓"_qs);
    ASSERT_EQ(files.calls().size(), 1);
    EXPECT_TRUE(files.calls()[0].startsWith(u"reveal "_qs + path(u"in/translate/ru/a.txt"_qs)));
    EXPECT_EQ(activity.begun(), QStringList{u"Translating documents"_qs});
    EXPECT_EQ(activity.held(), 0);
    ASSERT_EQ(health->events.size(), 2);
    EXPECT_EQ(std::get<0>(health->events[0]), u"job.translate.started"_qs);
    EXPECT_EQ(std::get<2>(health->events[0]).value(u"targets"_qs), u"de,ru"_qs);
    EXPECT_EQ(std::get<0>(health->events[1]), u"job.translate.finished"_qs);
    EXPECT_EQ(std::get<2>(health->events[1]).value(u"outcome"_qs), u"ok"_qs);
    EXPECT_EQ(controller->jobConfigLabel(), u"Fast · Thinking off · Natural"_qs);

    const size_t sent = translationCount();
    run(job({a, b}, {u"ru"_qs, u"de"_qs}));
    EXPECT_EQ(translationCount(), sent) << "finished outputs are not sent again";
    EXPECT_TRUE(noteContains(u"a.txt → Русский · already translated, skipping"_qs)) << notes.join(u" | "_qs).toStdString();
    EXPECT_EQ(controller->lastSummary(), u"Translated 4/4 ✓"_qs);
    EXPECT_EQ(controller->state().completedOutputs.size(), 4);
}

// One translation is one, in every language; a name that is no UTF-8 is
// shown in the notes as its escaped bytes, never as a lone surrogate.
TEST_F(TranslationJobControllerTest, TheNotesCountOneTranslationAndShowANameThatIsNoUtf8Escaped)
{
    const QString folder = path(u"in"_qs);
    QDir().mkpath(folder);
    const QString odd = folder + u'/' + pathFromNative("caf\xE9.txt");
    {
        const int fd = ::open(nativePath(odd).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "Coffee", 6), 6);
        ::close(fd);
    }
    run(job({odd}, {u"de"_qs}));
    EXPECT_TRUE(noteContains(u"1 / 1 · caf\\xE9.txt → Deutsch"_qs)) << notes.join(u" | "_qs).toStdString();
    for (const QString& note : notes)
        EXPECT_FALSE(note.contains(QChar(0xDCE9))) << note.toStdString();
    EXPECT_EQ(controller->note(), u"Done · 1 translation written to /translate/"_qs);

    const QString key = u"Done · %d translations written to /translate/"_qs;
    const struct {
        const char* language;
        qint64 count;
        const char16_t* expected;
    } forms[] = {
        {"en", 1, u"Done · %d translation written to /translate/"}, {"en", 4, u"Done · %d translations written to /translate/"},
        {"ru", 1, u"Готово · %d перевод записан в /translate/"}, {"ru", 3, u"Готово · %d перевода записано в /translate/"},
        {"ru", 5, u"Готово · %d переводов записано в /translate/"}, {"es", 1, u"Hecho · %d traducción guardada en /translate/"},
        {"es", 2, u"Hecho · %d traducciones guardadas en /translate/"},
    };
    for (const auto& form : forms)
        EXPECT_EQ(localizedCountForLanguage(key, form.count, QString::fromLatin1(form.language)), QString::fromUtf16(form.expected))
            << form.language << " " << form.count;
}

TEST_F(TranslationJobControllerTest, AStopEndsTheRunStoppedAndTheNextRunSendsOnlyMissingChunks)
{
    // The model of this computer takes 40,000 characters at once; b.txt goes
    // as four chunks.
    SettingsKeys::builtinLLMModelRaw.write(defaults, u"qwen3.8-27b-4bit"_qs);
    const QString a = write(u"in/a.txt"_qs, "Alpha");
    const QString b = write(u"in/b.txt"_qs, paragraphs(4, 11000).toUtf8());
    const QString c = write(u"in/c.txt"_qs, "Charlie");
    stopWhen = [](const QString& prompt) { return prompt.contains(u"P02 "_qs); };
    run(job({a, b, c}, {u"ru"_qs, u"de"_qs}));

    EXPECT_EQ(controller->note(), u"Stopped at 2 / 6"_qs);
    EXPECT_EQ(controller->lastSummary(), u"Stopped — 2/6 done. Run again to resume."_qs);
    EXPECT_TRUE(controller->canResume());
    EXPECT_FALSE(controller->lastRunFailed());
    EXPECT_EQ(controller->completedUnits(), 2);
    EXPECT_TRUE(notifications.shown().empty());
    EXPECT_EQ(std::get<2>(health->events.last()).value(u"outcome"_qs), u"stopped"_qs);
    EXPECT_FALSE(QFileInfo::exists(path(u"in/translate/ru/b.txt"_qs)));

    stopWhen = {};
    const size_t before = engine.recorded().size();
    run(job({a, b, c}, {u"ru"_qs, u"de"_qs}));
    EXPECT_EQ(controller->lastSummary(), u"Translated 6/6 ✓"_qs);
    int firstChunkAgain = 0;
    const std::vector<ChatRequest> all = engine.recorded();
    for (size_t i = before; i < all.size(); ++i)
        firstChunkAgain += isTranslation(all[i]) && all[i].prompt.contains(u"P01 "_qs);
    EXPECT_EQ(firstChunkAgain, 1) << "only b.txt → Deutsch sends its first chunk; → Russian reuses it";
    EXPECT_TRUE(noteContains(u"a.txt → Русский · already translated, skipping"_qs));
}

TEST_F(TranslationJobControllerTest, AStopInTheLastUnitAlsoEndsStopped)
{
    const QString a = write(u"in/a.txt"_qs, "Alpha");
    stopWhen = [](const QString&) { return true; };
    run(job({a}, {u"de"_qs}));
    EXPECT_EQ(controller->note(), u"Stopped at 0 / 1"_qs);
    EXPECT_EQ(controller->lastSummary(), u"Stopped — 0/1 done. Run again to resume."_qs);
    EXPECT_TRUE(controller->canResume());
    EXPECT_TRUE(noteContains(u"Stopped — run again to translate this file"_qs));
    EXPECT_EQ(activity.held(), 0);
}

TEST_F(TranslationJobControllerTest, FailedChunksLeaveThePartialAndTheMarkerUntilACleanRun)
{
    const QString notesFile = write(u"in/notes.txt"_qs, paragraphs(12, 11000).toUtf8());
    fails = [](const QString& prompt) { return prompt.contains(u"P03 "_qs) || prompt.contains(u"P07 "_qs); };
    run(job({notesFile}, {u"de"_qs}));

    const QString output = path(u"in/translate/de/notes.txt"_qs);
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_TRUE(QFileInfo::exists(output + u".partial"_qs));
    EXPECT_EQ(readText(output + u".error.txt"_qs),
              u"Translation incomplete: chunk(s) 3, 7 of 12 stayed in the source language.\n"
              u"Mixed result kept as: notes.txt.partial\nRe-run the job to retry.\n"_qs);
    EXPECT_TRUE(noteContains(u"notes.txt → Deutsch · 2/12 chunk(s) failed — run again to finish"_qs));
    EXPECT_EQ(controller->note(), u"Done · 0/1 translated · 1 need another run"_qs);
    EXPECT_TRUE(controller->lastSummary().startsWith(u"Translated 0/1 · 1 failed — run again to finish · "_qs));
    EXPECT_TRUE(controller->lastRunFailed()) << "a run with failed units shows as failed";
    EXPECT_TRUE(controller->canResume());
    ASSERT_EQ(notifications.shown().size(), 1u);
    EXPECT_EQ(notifications.shown()[0].title, u"Translation finished with failures"_qs);
    EXPECT_EQ(std::get<2>(health->events.last()).value(u"code"_qs), u"translate.partial"_qs);

    fails = {};
    run(job({notesFile}, {u"de"_qs}));
    EXPECT_EQ(controller->lastSummary(), u"Translated 1/1 ✓"_qs);
    EXPECT_TRUE(QFileInfo::exists(output));
    EXPECT_FALSE(QFileInfo::exists(output + u".partial"_qs));
    EXPECT_FALSE(QFileInfo::exists(output + u".error.txt"_qs));
    EXPECT_TRUE(QFileInfo::exists(path(u"in/translate/de/notes.glossary.txt"_qs))) << "a long work keeps its glossary";
}

TEST_F(TranslationJobControllerTest, TargetsThatAreNoLanguageCodeAreRefusedAndNothingIsWritten)
{
    const QString a = write(u"in/a.txt"_qs, "Alpha");
    for (const QString& target : {u".."_qs, u"../x"_qs, u"de/.."_qs, u""_qs}) {
        controller->start(job({a}, {target}), false);
        EXPECT_FALSE(controller->isRunning()) << target.toStdString();
    }
    test::drainMainThread();
    EXPECT_EQ(QDir(path(u"in"_qs)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"a.txt"_qs});
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"in"_qs});
    EXPECT_TRUE(activity.begun().isEmpty());
}

TEST_F(TranslationJobControllerTest, FailuresKeepTheSourceAndTheOldOutputAndLeaveAMarker)
{
    // An output folder that cannot be written: the output and its marker
    // both fail, and the note carries the marker's text.
    const QString a = write(u"in/a.txt"_qs, "Alpha");
    write(u"in/translate/de"_qs, "not a folder");
    run(job({a}, {u"de"_qs}));
    EXPECT_TRUE(noteContains(u"⚠️ Translation failed: "_qs)) << notes.join(u" | "_qs).toStdString();
    EXPECT_EQ(readText(a), u"Alpha"_qs);
    EXPECT_EQ(controller->note(), u"Done · 0/1 translated · 1 need another run"_qs);
    EXPECT_TRUE(controller->lastRunFailed());

    // A forced run that fails keeps the output of the run before.
    const QString b = write(u"in/b.txt"_qs, "Bravo");
    run(job({b}, {u"ru"_qs}));
    const QString output = path(u"in/translate/ru/b.txt"_qs);
    const QString earlier = readText(output);
    ASSERT_FALSE(earlier.isEmpty());
    fails = [](const QString&) { return true; };
    run(job({b}, {u"ru"_qs}), true);
    EXPECT_EQ(readText(output), earlier);
    EXPECT_TRUE(readText(output + u".error.txt"_qs).startsWith(u"Translation failed: "_qs));
    EXPECT_EQ(readText(b), u"Bravo"_qs);

    // A document that cannot be read leaves the plain-text marker.
    const QString report = write(u"in/report.docx"_qs, "this is no zip archive");
    run(job({report}, {u"es"_qs}));
    EXPECT_TRUE(readText(path(u"in/translate/es/report.txt.error.txt"_qs)).startsWith(u"Extraction failed: "_qs));
    EXPECT_TRUE(noteContains(u"report.docx · extraction failed: "_qs));
    EXPECT_EQ(controller->published().lastFailureCode, std::optional<QString>(u"extract.failed"_qs));

    // Only files the extractor does not know: nothing to translate.
    const QString unknown = write(u"in/data.xyz"_qs, "?");
    run(job({unknown}, {u"de"_qs}));
    EXPECT_EQ(controller->lastSummary(), controller->state().lastFailureReason.value_or(QString()));
    EXPECT_EQ(controller->state().lastFailureCategory, TranslationJobControl::FailureCategory::input);
    EXPECT_TRUE(controller->lastRunFailed());
    EXPECT_FALSE(controller->canResume());
}

// The engine's error carries the cause of its failure, so the job records
// that cause's sentence and publishes the cause beside it, whatever words the
// error has and in whatever language the interface is; a later failure of no
// known cause keeps none of it.
TEST_F(TranslationJobControllerTest, AFailureOfAKnownCauseIsRecordedByItsSentence)
{
    const QString source = write(u"in/a.txt"_qs, "Good morning");
    for (const char* language : interfaceLanguages) {
        const InterfaceLanguageScope scope(language);
        for (const FailureCauseCase& cause : failureCauseCases()) {
            SCOPED_TRACE(std::string(language) + " · " + cause.name);
            failure = [&cause](const QString&) {
                return std::make_exception_ptr(MLXError(u"Die Übersetzung ist fehlgeschlagen."_qs, cause.cause));
            };
            run(job({source}, {u"ru"_qs}), true);
            EXPECT_EQ(controller->state().lastFailureReason.value_or(QString()), cause.sentence());
            EXPECT_EQ(controller->state().lastFailureCause, std::optional<FailureCause>(cause.cause));
        }
    }
    failure = [](const QString&) { return std::make_exception_ptr(std::runtime_error("the reply was cut off")); };
    run(job({source}, {u"ru"_qs}), true);
    EXPECT_TRUE(controller->lastRunFailed());
    EXPECT_EQ(controller->state().lastFailureCause, std::nullopt);
}

// The jobs read every source through the documents' reader they were given:
// without one each file fails by that reader's name, and over one whose
// threads have drained nothing is read or translated.
TEST_F(TranslationJobControllerTest, TheJobsReadTheirFilesThroughTheDocumentReaderTheyAreGiven)
{
    const QString a = write(u"in/a.txt"_qs, "Alpha");
    environment.documents = nullptr;
    controller = std::make_unique<TranslationJobController>(environment);
    run(job({a}, {u"de"_qs}));
    EXPECT_EQ(readText(path(u"in/translate/de/a.txt.error.txt"_qs)).toStdString(),
              "Extraction failed: TranslationJobRun was made without its document reader\n");
    EXPECT_EQ(controller->published().lastFailureCode, std::optional<QString>(u"extract.failed"_qs));
    EXPECT_EQ(translationCount(), 0u);

    documents.readers.drain();
    environment.documents = &documents.reader;
    controller = std::make_unique<TranslationJobController>(environment);
    run(job({a}, {u"ru"_qs}));
    EXPECT_EQ(translationCount(), 0u) << "the drained reader read nothing to translate";
    EXPECT_FALSE(QFile::exists(path(u"in/translate/ru/a.txt"_qs)));
}

TEST_F(TranslationJobControllerTest, ALinkedOutputFolderIsRefusedAndNothingIsWrittenInItsTarget)
{
    // A shared source folder where someone planted "translate" or
    // "translate/<code>" as a link to a folder of their choosing.
    for (const QString& linked : {u"in/translate"_qs, u"in/translate/de"_qs}) {
        SCOPED_TRACE(linked.toStdString());
        QDir(path(u"in"_qs)).removeRecursively();
        const QString a = write(u"in/a.txt"_qs, "Alpha");
        const QString target = path(u"elsewhere-"_qs + QFileInfo(linked).fileName());
        QDir().mkpath(target);
        QDir().mkpath(QFileInfo(path(linked)).path());
        ASSERT_TRUE(QFile::link(target, path(linked)));
        run(job({a}, {u"de"_qs}));

        EXPECT_EQ(filesUnder(target), QStringList()) << "nothing lands in the link's target";
        EXPECT_EQ(translationCount(), 0u);
        // The cause is named, and another run would meet the link again: no resume.
        EXPECT_EQ(controller->note(), u"Done · 0/1 translated · 1 refused for safety"_qs);
        EXPECT_TRUE(controller->lastRunFailed());
        EXPECT_FALSE(controller->canResume());
        expectBlockedOutput();
        EXPECT_TRUE(noteContains(u"a.txt · failed: "_qs + blockedAdvice)) << notes.join(u" | "_qs).toStdString();
        QDir(target).removeRecursively();
    }
}

TEST_F(TranslationJobControllerTest, AFileAtTheOutputNameThatNoJobWroteIsNeverReplaced)
{
    const QString a = write(u"in/a.txt"_qs, "Alpha");
    const QString output = write(u"in/translate/de/a.txt"_qs, "the user's own notes");
    run(job({a}, {u"de"_qs}));
    EXPECT_EQ(readText(output), u"the user's own notes"_qs);
    EXPECT_EQ(translationCount(), 0u) << "the model is not asked for a result that could not be written";
    EXPECT_FALSE(QFileInfo::exists(TranslationResultDeletion::receiptPath(output)));
    EXPECT_TRUE(noteContains(u"a.txt → Deutsch · a.txt is already there and was not written by Quillmarsh — move or "
                             u"rename it, then run again"_qs))
        << notes.join(u" | "_qs).toStdString();
    EXPECT_EQ(controller->note(), u"Done · 0/1 translated · 1 refused for safety"_qs);
    EXPECT_FALSE(controller->canResume());
    expectBlockedOutput();

    // Its own result, named by its receipt, is replaced by a forced run; a
    // receipt that names another source proves nothing.
    QFile::remove(output);
    run(job({a}, {u"de"_qs}));
    ASSERT_TRUE(readText(output).startsWith(u"T("_qs));
    run(job({a}, {u"de"_qs}), true);
    EXPECT_EQ(controller->lastSummary(), u"Translated 1/1 ✓"_qs);
    const QString c = write(u"in/a.md"_qs, "Charlie");
    const QString foreign = write(u"in/translate/de/a.md"_qs, "someone else's");
    QFile::copy(TranslationResultDeletion::receiptPath(output), TranslationResultDeletion::receiptPath(foreign));
    run(job({c}, {u"de"_qs}), true);
    EXPECT_EQ(readText(foreign), u"someone else's"_qs);
    EXPECT_TRUE(controller->lastRunFailed());

    // A link at the output name is not the job's either, and is not followed.
    const QString b = write(u"in/b.txt"_qs, "Bravo");
    const QString victim = write(u"victim.txt"_qs, "keep me");
    ASSERT_TRUE(QFile::link(victim, path(u"in/translate/de/b.txt"_qs)));
    run(job({b}, {u"de"_qs}));
    EXPECT_EQ(readText(victim), u"keep me"_qs);
    EXPECT_TRUE(QFileInfo(path(u"in/translate/de/b.txt"_qs)).isSymLink());
}

TEST_F(TranslationJobControllerTest, ADocumentRefusedForSafetyIsAFinalFailureNotOfferedAgain)
{
    // A sparse PDF past the size limit: refused before any library reads it.
    const QString big = path(u"in/big.pdf"_qs);
    QDir().mkpath(QFileInfo(big).absolutePath());
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(600) * 1024 * 1024));
    }
    run(job({big}, {u"de"_qs}));
    EXPECT_EQ(controller->note(), u"Done · 0/1 translated · 1 refused for safety"_qs);
    EXPECT_TRUE(controller->lastSummary().startsWith(u"Translated 0/1 · 1 refused for safety"_qs))
        << controller->lastSummary().toStdString();
    EXPECT_FALSE(controller->canResume());
    EXPECT_TRUE(controller->lastRunFailed());
    EXPECT_TRUE(readText(path(u"in/translate/de/big.txt.error.txt"_qs)).contains(u"PDF exceeds 512 MB"_qs));

    // Beside a failure another run may mend, that one is offered again.
    const QString a = write(u"in/a.txt"_qs, "Alpha");
    fails = [](const QString&) { return true; };
    run(job({big, a}, {u"de"_qs}));
    EXPECT_EQ(controller->note(), u"Done · 0/2 translated · 1 need another run"_qs);
    EXPECT_TRUE(controller->canResume());
}

TEST_F(TranslationJobControllerTest, DeletingResultsMovesOnlyProvenOutputsToTheTrash)
{
    const QString a = write(u"in/a.txt"_qs, "Alpha");
    const QString b = write(u"in/b.txt"_qs, "Bravo");
    run(job({a, b}, {u"de"_qs}));
    ASSERT_EQ(controller->state().completedOutputs.size(), 2);

    // One output edited by hand: its proof no longer holds, nothing moves.
    write(u"in/translate/de/b.txt"_qs, "edited");
    std::optional<TranslationJobControl::Deletion> outcome;
    controller->deleteResults([&](TranslationJobControl::Deletion result) { outcome = result; });
    EXPECT_TRUE(controller->isDeletingResults());
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    EXPECT_EQ(*outcome, TranslationJobControl::Deletion::failed);
    EXPECT_TRUE(QFileInfo::exists(path(u"in/translate/de/a.txt"_qs)));
    EXPECT_EQ(controller->state().completedOutputs.size(), 2);
    EXPECT_FALSE(controller->isDeletingResults());

    run(job({a, b}, {u"de"_qs}), true);
    outcome.reset();
    controller->deleteResults([&](TranslationJobControl::Deletion result) { outcome = result; });
    ASSERT_TRUE(QM_PUMP_UNTIL(outcome.has_value()));
    EXPECT_EQ(*outcome, TranslationJobControl::Deletion::deleted);
    EXPECT_FALSE(QFileInfo::exists(path(u"in/translate/de/a.txt"_qs)));
    EXPECT_FALSE(QFileInfo::exists(TranslationResultDeletion::receiptPath(path(u"in/translate/de/b.txt"_qs))));
    EXPECT_TRUE(controller->state().completedOutputs.isEmpty());
    EXPECT_TRUE(controller->lastSummary().isEmpty());
    EXPECT_EQ(readText(a), u"Alpha"_qs);
}

TEST_F(TranslationJobControllerTest, ALibraryItemsSubtitlesAreWrittenWithItsIdAndTranslatedAsASubtitleJob)
{
    HistoryItem item;
    item.sourceName = u"Talk.mp4"_qs;
    item.language = u"en"_qs;
    item.segments = {HistorySegment{1.5f, 4.25f, u"Hello"_qs, u"S1"_qs, {}},
                     HistorySegment{5.0f, 6.0f, u"Bye"_qs, std::nullopt, {}}};
    HistoryItem twin = item;
    twin.id = QUuid::createUuid();
    HistoryItem empty;
    empty.sourceName = u"Silence.mp4"_qs;
    library = {item, twin, empty};

    EXPECT_EQ(controller->translateSubtitles(empty.id, u"de"_qs).outcome,
              SubtitleTranslationStart::Outcome::nothingToStart);
    EXPECT_EQ(controller->translateSubtitles(item.id, u"../x"_qs).outcome,
              SubtitleTranslationStart::Outcome::nothingToStart);
    EXPECT_FALSE(controller->isRunning());

    ASSERT_EQ(controller->translateSubtitles(item.id, u"de"_qs).outcome, SubtitleTranslationStart::Outcome::started);
    ASSERT_TRUE(QM_PUMP_UNTIL(!controller->isRunning() && !controller->hasLiveWorker()));
    const QString name = u"Talk "_qs + item.id.toString(QUuid::WithoutBraces).left(8).toUpper() + u".srt"_qs;
    const QString subtitles = path(u"Documents/History/"_qs + name);
    EXPECT_EQ(readText(subtitles), u"1\n00:00:01,500 --> 00:00:04,250\n[S1] Hello\n\n2\n00:00:05,000 --> 00:00:06,000\nBye\n"_qs);
    EXPECT_EQ(std::get<0>(health->events.first()), u"job.subtitles.started"_qs);
    EXPECT_EQ(controller->lastSummary(), u"Translated 1/1 ✓"_qs);
    EXPECT_TRUE(readText(path(u"Documents/History/translate/de/"_qs + name)).contains(u"T [S1] Hello"_qs));

    // A second item of the same source name writes a file of its own.
    ASSERT_EQ(controller->translateSubtitles(twin.id, u"de"_qs).outcome, SubtitleTranslationStart::Outcome::started);
    ASSERT_TRUE(QM_PUMP_UNTIL(!controller->isRunning() && !controller->hasLiveWorker()));
    EXPECT_EQ(QDir(path(u"Documents/History"_qs)).entryList({u"*.srt"_qs}).size(), 2);
    // An ordinary job afterwards is a translation job again.
    run(job({subtitles}, {u"ru"_qs}));
    EXPECT_EQ(std::get<0>(health->events.last()), u"job.translate.finished"_qs);
}

// The job asks the model on the main thread. Its pool drained from that
// thread (the application quitting), or its controller going, while the job
// waits there ends the job instead of waiting for it for ever, and a
// controller that has gone is handed nothing.
TEST_F(TranslationJobControllerTest, AJobWaitingOnTheModelEndsWhenItsPoolDrainsOrItsControllerGoes)
{
    const QString a = write(u"in/a.txt"_qs, "Alpha");
    for (const bool destroy : {false, true}) {
        controller = std::make_unique<TranslationJobController>(environment);
        bool asked = false;
        onRequest = [&](const ChatRequest& request) {
            if (!isTranslation(request) || asked)
                return;
            asked = true;
            // The job waits for this very thread to answer it.
            if (destroy)
                controller.reset();
            else
                controller->pools().runs.drain();
        };
        controller->start(job({a}, {u"de"_qs}), false);
        ASSERT_TRUE(QM_PUMP_UNTIL(asked)) << destroy;
        if (destroy) {
            drainMainThread();
        } else {
            ASSERT_TRUE(QM_PUMP_UNTIL(!controller->isRunning() && !controller->hasLiveWorker()));
            EXPECT_TRUE(controller->lastSummary().startsWith(u"Stopped"_qs)) << controller->lastSummary().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(path(u"in/translate/de/a.txt"_qs))) << destroy;
        EXPECT_TRUE(notifications.shown().empty()) << destroy;
        onRequest = {};
    }
}

// Opening Translate warms the model up; nobody started anything, so a failed
// warm-up (no model on disk, say) shows no failure: not on Home, not in
// Activity, not to product health. It is only logged.
TEST_F(TranslationJobControllerTest, AFailedWarmUpShowsNothing)
{
    controller->reportWarmUpFailure(u"The model file is damaged"_qs);
    EXPECT_FALSE(controller->lastRunFailed());
    EXPECT_TRUE(controller->lastSummary().isEmpty());
    EXPECT_FALSE(controller->published().lastFailureCode.has_value());
    EXPECT_FALSE(controller->state().lastFailureReason.has_value());
    EXPECT_FALSE(controller->state().lastFailureCategory.has_value());
    EXPECT_TRUE(health->failures.isEmpty());
    EXPECT_TRUE(loggedLines().contains(u"Translation warm-up failed: The model file is damaged"_qs));
}

// A new draft translates into English for a reader of another interface
// language; in English, or from English, it starts with no output language
// rather than an arbitrary one, and the workspace asks for one.
TEST_F(TranslationJobControllerTest, ANewDraftTargetsEnglishOrNothingArbitrary)
{
    struct Case {
        const char* interface;
        QStringList targets;
    };
    for (const Case& c : {Case{"en", {}}, Case{"es", {u"en"_qs}}, Case{"ru", {u"en"_qs}}}) {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(c.interface));
        TranslationJobController fresh(environment);
        EXPECT_EQ(fresh.draftTargets(), c.targets) << c.interface;
    }
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
    EXPECT_EQ(TranslationJobController::defaultDraftTarget(u"de"_qs), u"en"_qs);
    EXPECT_EQ(TranslationJobController::defaultDraftTarget(u"es"_qs, u"en"_qs), QString());
}

TEST(TranslationModelChoice, TheLargestFittingModelIsChosenWhenThePreferredOneDoesNotFit)
{
    const auto fitting = [](int count) {
        return [count](BuiltinModel model) -> std::optional<qint64> {
            const auto& all = BuiltinModels::allCases();
            const auto at = std::find(all.begin(), all.end(), model) - all.begin();
            return at < count ? std::optional<qint64>(1000 * (at + 1)) : std::nullopt;
        };
    };
    struct Case {
        int fitting;
        QString preferred;
        QString chosen;
        QStringList available;
    };
    const std::vector<Case> cases = {
        {0, u"gemma4-12b-4bit"_qs, u"gemma4-e2b-4bit"_qs, {}},
        {4, u"qwen3.5-9b-mlx-4bit"_qs, u"gemma4-12b-4bit"_qs,
         {u"gemma4-e2b-4bit"_qs, u"gemma4-e4b-4bit"_qs, u"gemma4-12b-4bit"_qs, u"qwen3.8-27b-4bit"_qs}},
        {3, u"qwen3.8-27b-4bit"_qs, u"gemma4-12b-4bit"_qs,
         {u"gemma4-e2b-4bit"_qs, u"gemma4-e4b-4bit"_qs, u"gemma4-12b-4bit"_qs}},
        {4, u"qwen3.6-27b"_qs, u"qwen3.8-27b-4bit"_qs,
         {u"gemma4-e2b-4bit"_qs, u"gemma4-e4b-4bit"_qs, u"gemma4-12b-4bit"_qs, u"qwen3.8-27b-4bit"_qs}},
    };
    for (const Case& c : cases) {
        const TranslationModelChoice choice = TranslationModelChoice::choose(fitting(c.fitting), c.preferred);
        EXPECT_EQ(choice.chosenId, c.chosen) << c.preferred.toStdString();
        EXPECT_EQ(choice.availableModels, c.available) << c.preferred.toStdString();
        EXPECT_EQ(choice.modelSizes.size(), c.available.size());
    }
    EXPECT_EQ(TranslationModelChoice::choose(fitting(2), {}).modelSizes.value(u"gemma4-e4b-4bit"_qs), 2000);
}

TEST_F(TranslationJobControllerTest, AStoredModelOverrideIsLoadedThenRetiredByTheFirstRefresh)
{
    SettingsKeys::translateModelOverride.write(defaults, u"gemma4-12b-4bit"_qs);
    TranslationJobController fresh(environment);
    EXPECT_EQ(fresh.published().selectedModelOverride, std::optional<QString>(u"gemma4-12b-4bit"_qs));
    bool refreshed = false;
    fresh.refreshAvailableModels([&] { refreshed = true; });
    EXPECT_TRUE(refreshed);
    EXPECT_FALSE(fresh.published().selectedModelOverride);
    EXPECT_FALSE(SettingsKeys::translateModelOverride.stored(defaults));
    EXPECT_EQ(fresh.availableModels().size(), 4);
    ASSERT_TRUE(fresh.published().server);
    EXPECT_EQ(fresh.published().server->model, u"gemma4-e2b-4bit"_qs);
}

} // namespace
} // namespace qm
