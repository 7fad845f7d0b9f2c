// SPDX-License-Identifier: GPL-3.0-or-later
// The translation review over temporary folders, a file-reading extractor
// that a test can hold at a gate, the scripted chunked translation and a real
// job controller: paragraphs and rows, finding the translation, re-translating
// one row, saving with a fresh receipt, the discard guard and deleting a
// verified result, with the races between reads, saves and file switches.
#include "translation/view/TranslationReviewModel.h"

#include "base/CancellationError.h"
#include "translation/jobs/TranslationResultDeletionReceipt.h"
#include "translation/view/ReviewFileChooser.h"
#include "translation/view/ReviewRowsModel.h"
#include "translation/view/TranslationReviewFiles.h"
#include "translation/view/WorkspaceFixture.h"
#include "translation/view/CauseCarriers.h"
#include "support/Gate.h"

#include <QCryptographicHash>

#include <map>
#include <mutex>

namespace qm::test {
namespace {

// Drives a real TranslationReviewModel over real files in a temporary folder, replacing the file
// panel, the text extraction and the chunked translation. The fixture's open() wires these fakes
// into the model's environment, openSettled() also waits for the reads, and retranslate() and
// save() start one action and pump the main thread until the model reports it finished. Reads run
// off the main thread, so a test can hold one at a gate, or leave a translation unanswered, to fix
// the order in which results return. The fakes are shared with that background work and have to
// outlive it, which the fixture's destructor sees to.
class FakeReviewChooser final : public ReviewFileChooser {
public:
    // Both lists grow by one entry per call, so equal indexes describe the same request.
    QStringList messages;
    QStringList startFolders;
    // Only records the request and never hands a file back, so to the model it looks like a panel
    // the user cancelled.
    void chooseFile(const QString& message, const QStringList&, const QString& startFolder) override
    {
        messages.append(message);
        startFolders.append(startFolder);
    }
};

// Reads files as UTF-8 text; a path given a gate waits there first.
class GatedExtractor {
public:
    // The returned function keeps a pointer to this extractor, so the extractor has to outlive
    // every read started with it.
    std::function<QString(const QString&, std::stop_token)> function()
    {
        return [this](const QString& path, std::stop_token stop) {
            Gate* gate = nullptr;
            {
                // The lock covers the lookup alone. Holding it while waiting at the gate would
                // block hold() and the reads of all other files.
                std::lock_guard lock(m_mutex);
                auto found = m_gates.find(path);
                if (found != m_gates.end())
                    gate = found->second;
            }
            if (gate)
                gate->pass(stop);
            // Checked after the gate and without the lock. A null exception pointer lets the read
            // go on as usual.
            if (failure)
                if (const std::exception_ptr error = failure())
                    std::rethrow_exception(error);
            QFile file(path);
            // Folders are refused explicitly; the test with an unreadable source puts a folder
            // where the book should be and counts on this error.
            if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
                throw std::runtime_error("The file could not be opened.");
            return QString::fromUtf8(file.readAll());
        };
    }
    // Has to be called before the read starts, since a read looks its gate up once. The gate is
    // not owned and must outlive the reads waiting there. The entry stays, so later reads of the
    // same path stop there too.
    void hold(const QString& path, Gate& gate)
    {
        std::lock_guard lock(m_mutex);
        m_gates[path] = &gate;
    }

    // The error every read fails with, when it gives one (set before a read starts).
    std::function<std::exception_ptr()> failure;

private:
    std::mutex m_mutex;
    std::map<QString, Gate*> m_gates;
};

// Numbers paragraphs from 0 and puts the separator only between them: prefix T with count 3 gives
// T0, T1 and T2, with no separator after T2.
QByteArray paragraphs(const QString& prefix, int count, const QByteArray& separator = "\n\n")
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(prefix + QString::number(i));
    return list.join(QString::fromUtf8(separator)).toUtf8();
}

// A file that cannot be opened reads as empty, so comparing with non-empty content also proves
// that the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Extractor and chooser are declared before the review that uses them.
class TranslationReviewModelTest : public WorkspaceTest {
protected:
    TranslationReviewModelTest()
    {
        previousDataHome = qgetenv("XDG_DATA_HOME");
        // On Linux the home trash lies below this folder, so deletions land inside the temporary
        // folder, where trashed() looks, and not in the user's own trash. It has to be set before
        // a test deletes anything.
        qputenv("XDG_DATA_HOME", folder.filePath(u"data"_qs).toUtf8());
        QDir().mkpath(folder.filePath(u"data"_qs));
    }
    ~TranslationReviewModelTest() override
    {
        // The model goes first so that it starts no more work; only then can draining the pools
        // leave them empty. The fakes are still alive here because members are destroyed after
        // this body.
        review.reset();
        jobs.pools().drain(); // before the extractor and the chooser go
        // A variable that was unset before comes back empty, which the XDG rules treat as unset.
        qputenv("XDG_DATA_HOME", previousDataHome);
    }

    // Replaces any earlier review and returns without waiting for the reads. Without a source the
    // model gets no initial file.
    TranslationReviewModel& open(const std::optional<QString>& initialSource)
    {
        TranslationReviewEnvironment environment;
        environment.jobs = &jobs;
        environment.defaults = &defaults;
        environment.chooser = &reviewChooser;
        environment.extract = extractor.function();
        // The override is read here once, so a test has to set it before opening.
        environment.translateChunked = chunkedOverride ? chunkedOverride : chunked.function();
        // A fixed size keeps the request predictable; the same 16384 is expected in numCtx later.
        environment.contextSize = [](const TranslationEngine::Server&) { return 16384; };
        review = std::make_unique<TranslationReviewModel>(
            environment, initialSource ? std::optional(QUrl::fromLocalFile(*initialSource)) : std::nullopt);
        // Stands for the sheet being shown, which opens the initial source.
        review->appeared();
        return *review;
    }

    // Opens a source and waits until its translation, if any, is read and checked.
    TranslationReviewModel& openSettled(const QString& source)
    {
        open(source);
        // Guards the wait below: if no load had started, that wait would end at once and prove
        // nothing.
        EXPECT_TRUE(review->isLoading());
        EXPECT_TRUE(QM_PUMP_UNTIL(!review->isLoading()));
        return *review;
    }

    // Runs one whole re-translation. The call count is taken first, so waiting for one more makes
    // sure the answer goes to this request and not to an earlier one. A failed ASSERT here leaves
    // only the helper, and the test goes on.
    void retranslate(int row, const QString& answer)
    {
        const int before = chunked.calls();
        review->retranslateRow(row);
        chunked.waitForCalls(before + 1);
        chunked.reply(answer);
        ASSERT_TRUE(QM_PUMP_UNTIL(!review->retranslatingRow()));
    }

    // If the model refuses without starting a save, the wait ends at once, so callers check the
    // error state themselves.
    void save()
    {
        review->saveChanges();
        ASSERT_TRUE(QM_PUMP_UNTIL(!review->isSaving()));
    }

    // Sorted by name to give a stable order for comparison, and empty when nothing has been
    // trashed, since the folder may not exist yet.
    QStringList trashed() const
    {
        return QDir(folder.filePath(u"data/Trash/files"_qs))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QByteArray previousDataHome;
    // Empty unless a test sets it; open() then falls back to the scripted translation, whose
    // answers the test gives by hand.
    std::function<TranslationEngine::ChunkReport(const TranslationEngine::ChunkedRequest&, std::stop_token)>
        chunkedOverride;
    FakeReviewChooser reviewChooser;
    GatedExtractor extractor;
    std::unique_ptr<TranslationReviewModel> review;
};

TEST_F(TranslationReviewModelTest, TheTranslationIsFoundInCodePointOrderWithHiddenFoldersIncluded)
{
    struct Case {
        QStringList files;
        QString expected; // relative to docs/translate, empty: none found
    };
    // Capital E sorts before small d, so EN wins over de, and a leading dot sorts before both.
    // Within one folder docx comes before md. The name book.draft.txt does not match, because
    // without its last extension it is book.draft and not book.
    const Case cases[] = {
        {{u"de/book.txt"_qs, u"en/book.txt"_qs}, u"de/book.txt"_qs},
        {{u"de/book.txt"_qs, u"EN/book.txt"_qs}, u"EN/book.txt"_qs},
        {{u"de/book.txt"_qs, u".old/book.txt"_qs}, u".old/book.txt"_qs},
        {{u"en/book.md"_qs, u"en/book.docx"_qs}, u"en/book.docx"_qs},
        {{u"en/other.txt"_qs, u"en/book.draft.txt"_qs}, QString()},
        {{}, QString()},
    };
    int round = 0;
    for (const Case& c : cases) {
        // Each case gets its own root, so files of earlier cases cannot be found. The counter has
        // already moved on when a failure prints it: round 1 means folder case0.
        const QString root = u"case%1/docs/"_qs.arg(round++);
        const QString source = file(root + u"book.epub"_qs);
        for (const QString& relative : c.files)
            file(root + u"translate/"_qs + relative);
        const std::optional<QString> found = locateReviewTranslation(source);
        if (c.expected.isEmpty())
            EXPECT_FALSE(found) << round;
        else
            EXPECT_EQ(found, folder.filePath(root + u"translate/"_qs + c.expected)) << round;
    }
    // A plain file named "translate" is no translation folder.
    const QString lone = file(u"lone/book.txt"_qs);
    file(u"lone/translate"_qs);
    EXPECT_FALSE(locateReviewTranslation(lone));
}

TEST_F(TranslationReviewModelTest, OpeningAnEpubSourceFindsTheGermanFileAndItsTarget)
{
    file(u"docs/book.epub"_qs, paragraphs(u"Quelle "_qs, 3));
    file(u"docs/translate/de/book.txt"_qs, paragraphs(u"Deutsch "_qs, 3));
    file(u"docs/translate/en/book.txt"_qs, paragraphs(u"English "_qs, 3));
    openSettled(folder.filePath(u"docs/book.epub"_qs));
    // Waits for both conditions, as having a translation does not yet mean that its text has been
    // read.
    ASSERT_TRUE(QM_PUMP_UNTIL(review->hasTranslated() && !review->isLoading()));
    EXPECT_EQ(review->translatedURL().toLocalFile(), folder.filePath(u"docs/translate/de/book.txt"_qs));
    // The language comes from the folder name, de, since nothing in the request for the source
    // names one.
    EXPECT_EQ(review->targetLanguage(), u"de"_qs);
    EXPECT_EQ(review->translatedParagraphs().first(), u"Deutsch 0"_qs);
    EXPECT_TRUE(review->isEditable());

    // Showing the sheet again does not open the initial source again.
    review->loadTranslated(QUrl::fromLocalFile(folder.filePath(u"docs/translate/en/book.txt"_qs)));
    ASSERT_TRUE(QM_PUMP_UNTIL(!review->isLoading()));
    review->appeared();
    // Gives an unwanted second load the chance to start and show itself; without it the check
    // below could pass too early.
    drainMainThread();
    EXPECT_EQ(review->translatedParagraphs().first(), u"English 0"_qs);
}

TEST_F(TranslationReviewModelTest, RowsAreAlignedByIndexAndTheCountsNoticeNamesBoth)
{
    struct Case {
        int source;
        int translated;
        QString notice;
    };
    // Covers a longer source, a longer translation and equal counts; only equal counts leave the
    // notice empty.
    const Case cases[] = {
        {12, 10, u"Paragraph counts differ (12 vs 10) \u2014 rows are aligned by index, the shorter side is padded"_qs},
        {10, 12, u"Paragraph counts differ (10 vs 12) \u2014 rows are aligned by index, the shorter side is padded"_qs},
        {5, 5, QString()},
    };
    int round = 0;
    for (const Case& c : cases) {
        const QString root = u"rows%1/"_qs.arg(round++);
        file(root + u"book.txt"_qs, paragraphs(u"S"_qs, c.source));
        // The translation uses Windows line ends, so these counts also show that paragraphs are
        // split correctly at CRLF blank lines.
        file(root + u"translate/de/book.txt"_qs, paragraphs(u"T"_qs, c.translated, "\r\n\r\n"));
        openSettled(folder.filePath(root + u"book.txt"_qs));
        ASSERT_TRUE(QM_PUMP_UNTIL(review->translatedParagraphs().size() == c.translated));
        const int rows = std::max(c.source, c.translated);
        EXPECT_EQ(review->rowCount(), rows);
        EXPECT_EQ(review->countsNotice(), c.notice);
        ReviewRowsModel& model = *review->rows();
        ASSERT_EQ(model.rowCount(), rows);
        // With 12 against 10, rows 10 and 11 have an empty translation but can be re-translated.
        // With 10 against 12, the same rows have an empty source and cannot, as there is no text
        // to send.
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model.index(row);
            EXPECT_EQ(model.data(index, ReviewRowsModel::SourceRole).toString(),
                      row < c.source ? u"S"_qs + QString::number(row) : QString());
            EXPECT_EQ(model.data(index, ReviewRowsModel::TranslatedRole).toString(),
                      row < c.translated ? u"T"_qs + QString::number(row) : QString());
            EXPECT_EQ(model.data(index, ReviewRowsModel::CanRetranslateRole).toBool(), row < c.source);
        }
    }
}

TEST_F(TranslationReviewModelTest, ReTranslatingPastTheEndPadsAndSaveRefusesTheHolesUntilFilled)
{
    file(u"docs/book.txt"_qs, paragraphs(u"S"_qs, 6));
    const QString output = file(u"docs/translate/de/book.txt"_qs, paragraphs(u"T"_qs, 3, "\r\n\r\n"));
    // The receipt ties the output to its source; the wait below for a deletable result depends on
    // it.
    TranslationResultDeletion::writeReceipt(folder.filePath(u"docs/book.txt"_qs), output);
    openSettled(folder.filePath(u"docs/book.txt"_qs));
    ASSERT_TRUE(QM_PUMP_UNTIL(review->deletableResult().has_value()));

    // Row 5 lies past the three existing translations, so rows 3 and 4 are padded with empty
    // strings. The white space around the answer is trimmed, which leaves Neu 5.
    retranslate(5, u"\n\n  Neu 5 \n"_qs);
    const TranslationEngine::ChunkedRequest request = chunked.request(0);
    EXPECT_EQ(request.text, u"S5"_qs);
    EXPECT_EQ(request.targetLanguage, u"de"_qs);
    EXPECT_FALSE(request.sourceLanguage);
    EXPECT_EQ(request.maxChunkCharacters, 12000);
    EXPECT_FALSE(request.thinking);
    EXPECT_EQ(request.numCtx, 16384);
    EXPECT_EQ(review->translatedParagraphs(),
              (QStringList{u"T0"_qs, u"T1"_qs, u"T2"_qs, QString(), QString(), u"Neu 5"_qs}));
    EXPECT_TRUE(review->isDirty());
    // The file on disk still matches its receipt; it is the unsaved edit that blocks deletion.
    EXPECT_FALSE(review->canDelete());
    EXPECT_EQ(review->deleteHelp(), u"Save or cancel the edit first"_qs);

    // The refusal is the review's own, shown even with model names hidden.
    save();
    ASSERT_TRUE(review->hasError());
    EXPECT_EQ(review->errorText(), u"Some paragraphs have no translation yet — re-translate them before saving so "
                                   u"the alignment is preserved."_qs);
    // Comparing the CRLF bytes shows that the refusal came before anything was written.
    EXPECT_EQ(readAll(output), paragraphs(u"T"_qs, 3, "\r\n\r\n"));
    review->dismissError();

    retranslate(3, u"Neu 3"_qs);
    retranslate(4, u"Neu 4"_qs);
    save();
    EXPECT_FALSE(review->hasError());
    EXPECT_FALSE(review->isDirty());
    const QByteArray written = readAll(output);
    // A save writes the whole file anew with LF blank lines and one final line end, even though it
    // was read with CRLF.
    EXPECT_EQ(written, QByteArray("T0\n\nT1\n\nT2\n\nNeu 3\n\nNeu 4\n\nNeu 5\n"));
    EXPECT_FALSE(written.contains('\r'));
    const auto receipt = TranslationResultDeletion::Receipt::decoded(
        readAll(TranslationResultDeletion::receiptPath(output)));
    ASSERT_TRUE(receipt);
    // The receipt has to carry the hash of the bytes just written. With the old hash the result
    // would no longer verify, and it could not be deleted afterwards.
    EXPECT_EQ(receipt->sha256, QString::fromLatin1(QCryptographicHash::hash(written, QCryptographicHash::Sha256).toHex()));
    EXPECT_TRUE(review->deletableResult().has_value());
    EXPECT_TRUE(review->canDelete());
}

TEST_F(TranslationReviewModelTest, ReTranslationUsesTheChosenBackEndAndReportsFailuresLeavingTheRow)
{
    // Chosen before the review opens; the request's server below has to carry this model.
    chooseBackend(u"chosen-model"_qs);
    file(u"docs/book.txt"_qs, paragraphs(u"S"_qs, 2));
    file(u"docs/translate/fr/book.md"_qs, paragraphs(u"T"_qs, 2));
    openSettled(folder.filePath(u"docs/book.txt"_qs));
    ASSERT_TRUE(QM_PUMP_UNTIL(review->translatedParagraphs().size() == 2));

    review->retranslateRow(1);
    chunked.waitForCalls(1);
    EXPECT_EQ(chunked.request(0).server.model, u"chosen-model"_qs);
    // One row at a time.
    review->retranslateRow(0);
    // The second request is ignored, not queued: row 1 stays the active one, and the call count is
    // still 1 after the failure.
    EXPECT_EQ(review->retranslatingRow(), 1);
    chunked.fail(std::make_exception_ptr(std::runtime_error("engine stopped")));
    ASSERT_TRUE(QM_PUMP_UNTIL(!review->retranslatingRow()));
    EXPECT_EQ(chunked.calls(), 1);
    ASSERT_TRUE(review->errorMessage());
    EXPECT_EQ(*review->errorMessage(), u"Re-translation failed: engine stopped"_qs);
    // The failed row keeps its old text and the review stays clean, so there is nothing to save.
    EXPECT_EQ(review->translatedParagraphs().at(1), u"T1"_qs);
    EXPECT_FALSE(review->isDirty());
}

// A re-translation that fails for a known cause shows that cause's sentence
// in the alert, in every interface language, whatever words its error has;
// so does a file that cannot be read.
TEST_F(TranslationReviewModelTest, AFailureOfAKnownCauseShowsItsSentence)
{
    // With model names hidden errorText() may replace an error's own words, so this is the setting
    // under which a known cause has to keep its sentence.
    SettingsKeys::showModelNames.write(defaults, false);
    file(u"docs/book.txt"_qs, paragraphs(u"S"_qs, 2));
    file(u"docs/translate/fr/book.md"_qs, paragraphs(u"T"_qs, 2));
    openSettled(folder.filePath(u"docs/book.txt"_qs));
    ASSERT_TRUE(QM_PUMP_UNTIL(review->translatedParagraphs().size() == 2));
    for (const char* language : interfaceLanguages) {
        // The scope covers the failure and the call of sentence(), so both are worded in the same
        // interface language.
        const InterfaceLanguageScope scope(language);
        for (const CauseCarrier& carrier : causeCarriers()) {
            for (const FailureCauseCase& cause : failureCauseCases()) {
                SCOPED_TRACE(std::string(language) + " · re-translation · " + carrier.name + " · " + cause.name);
                // The error of the round before is not dismissed, so the new sentence has to take
                // its place by itself.
                const int before = chunked.calls();
                review->retranslateRow(0);
                chunked.waitForCalls(before + 1);
                chunked.fail(carrier.error(cause));
                ASSERT_TRUE(QM_PUMP_UNTIL(!review->retranslatingRow()));
                EXPECT_EQ(review->errorText(), cause.sentence());
            }
        }
    }
    for (const CauseCarrier& carrier : causeCarriers()) {
        for (const FailureCauseCase& cause : failureCauseCases()) {
            SCOPED_TRACE(std::string("reading · ") + carrier.name + " · " + cause.name);
            // The lambda refers to the loop variables and is valid only for this round;
            // openSettled() waits for loading to end before the next one replaces it.
            extractor.failure = [&] { return carrier.error(cause); };
            openSettled(folder.filePath(u"docs/book.txt"_qs));
            ASSERT_TRUE(review->hasError());
            EXPECT_EQ(review->errorText(), cause.sentence());
        }
    }
}

TEST_F(TranslationReviewModelTest, APieceThatKeptItsSourceIsAFailureNotATranslation)
{
    // The engine hands back the source text for a piece it could not translate.
    chunkedOverride = [](const TranslationEngine::ChunkedRequest& request, std::stop_token) {
        // The returned text is S1, the source of row 1, marked as a piece that failed. Taking the
        // text alone would put S1 into the translated column as if it were a translation.
        return TranslationEngine::ChunkReport{request.text, {1}, 1};
    };
    file(u"docs/book.txt"_qs, paragraphs(u"S"_qs, 2));
    file(u"docs/translate/de/book.txt"_qs, paragraphs(u"T"_qs, 2));
    openSettled(folder.filePath(u"docs/book.txt"_qs));
    ASSERT_TRUE(QM_PUMP_UNTIL(review->translatedParagraphs().size() == 2));
    // Called directly because the retranslate() helper waits for a scripted call, and the override
    // answers without making one.
    review->retranslateRow(1);
    ASSERT_TRUE(QM_PUMP_UNTIL(!review->retranslatingRow()));
    ASSERT_TRUE(review->errorMessage());
    EXPECT_TRUE(review->errorMessage()->startsWith(u"Re-translation failed: "_qs));
    EXPECT_EQ(review->translatedParagraphs().at(1), u"T1"_qs);
    EXPECT_FALSE(review->isDirty());
}

TEST_F(TranslationReviewModelTest, ClosingOrSwitchingWhileDirtyAsksFirst)
{
    file(u"docs/book.txt"_qs, paragraphs(u"S"_qs, 2));
    file(u"docs/translate/de/book.txt"_qs, paragraphs(u"T"_qs, 2));
    openSettled(folder.filePath(u"docs/book.txt"_qs));
    ASSERT_TRUE(QM_PUMP_UNTIL(review->translatedParagraphs().size() == 2));
    int closes = 0;
    // Counts the actual requests to close, so that a question being shown can be told apart from a
    // close going through.
    QObject::connect(review.get(), &TranslationReviewModel::closeRequested, [&] { ++closes; });

    retranslate(0, u"Neu"_qs);
    EXPECT_TRUE(review->holdsOpen());
    review->requestClose();
    EXPECT_TRUE(review->showCloseConfirm());
    EXPECT_EQ(closes, 0);
    // Cancelling drops only the question; the edit and the open sheet both stay.
    review->cancelDiscard();
    EXPECT_FALSE(review->showCloseConfirm());
    EXPECT_EQ(closes, 0);

    // Discard before a file chip opens the panel; cancelling it keeps the edit.
    review->pickTranslated();
    // With unsaved work the pick waits behind the discard question, so the panel has not been
    // asked for yet.
    EXPECT_TRUE(reviewChooser.messages.isEmpty());
    review->confirmDiscard();
    ASSERT_EQ(reviewChooser.messages.size(), 1);
    // The panel starts in the translate folder, one level above de, where the other languages can
    // be reached.
    EXPECT_EQ(reviewChooser.startFolders.first(), folder.filePath(u"docs/translate"_qs));
    EXPECT_TRUE(review->isDirty());
    EXPECT_EQ(review->translatedParagraphs().first(), u"Neu"_qs);

    review->requestClose();
    // The same confirmation now carries out the close, since it runs whichever action was last
    // held back.
    review->confirmDiscard();
    EXPECT_EQ(closes, 1);

    save();
    EXPECT_FALSE(review->holdsOpen());
    // After the save there is nothing to lose, so this close goes through without a question and
    // the count reaches 2.
    review->requestClose();
    EXPECT_FALSE(review->showCloseConfirm());
    EXPECT_EQ(closes, 2);
}

TEST_F(TranslationReviewModelTest, ASaveWritesInTheFolderTheTranslationWasReadFromNeverThroughALink)
{
    file(u"docs/book.txt"_qs, paragraphs(u"S"_qs, 2));
    file(u"docs/translate/de/book.txt"_qs, paragraphs(u"T"_qs, 2));
    const QString victim = file(u"elsewhere/book.txt"_qs, "someone else's");
    openSettled(folder.filePath(u"docs/book.txt"_qs));
    ASSERT_TRUE(QM_PUMP_UNTIL(review->translatedParagraphs().size() == 2));
    retranslate(0, u"Neu"_qs);

    // The language folder is swapped for a link while the edit is open.
    ASSERT_TRUE(QDir().rename(folder.filePath(u"docs/translate/de"_qs), folder.filePath(u"docs/translate/read"_qs)));
    // The path docs/translate/de now leads to the folder elsewhere, while the folder that was read
    // is called read. A save that followed the path again would overwrite the other file.
    ASSERT_TRUE(QFile::link(QFileInfo(victim).path(), folder.filePath(u"docs/translate/de"_qs)));
    save();
    EXPECT_FALSE(review->hasError()) << review->errorMessage().value_or(QString()).toStdString();
    EXPECT_EQ(readAll(victim), QByteArray("someone else's"));
    // The edit lands in the renamed folder, so the save is bound to the folder that was read and
    // not to its name.
    EXPECT_EQ(readAll(folder.filePath(u"docs/translate/read/book.txt"_qs)), QByteArray("Neu\n\nT1\n"));

    // A translation opened through a linked language folder is shown, and its
    // save is refused as the job refuses such a folder.
    review->loadTranslated(QUrl::fromLocalFile(folder.filePath(u"docs/translate/de/book.txt"_qs)));
    ASSERT_TRUE(QM_PUMP_UNTIL(!review->isLoading()));
    // Reading does follow the link; the text has no blank line, so it forms a single paragraph.
    ASSERT_EQ(review->translatedParagraphs(), QStringList{u"someone else's"_qs});
    retranslate(0, u"Neu"_qs);
    save();
    ASSERT_TRUE(review->errorMessage());
    // The raw message is compared here because errorText() may show a general sentence in its
    // place.
    EXPECT_EQ(*review->errorMessage(),
              u"Failed to save the translated file: The file may not be changed (file error 513)"_qs);
    EXPECT_EQ(readAll(victim), QByteArray("someone else's"));
}

TEST_F(TranslationReviewModelTest, DeletingMovesTheOutputAndReceiptToTheTrashAndEmptiesTheColumn)
{
    const QString source = file(u"docs/book.txt"_qs, paragraphs(u"S"_qs, 2));
    const QString output = file(u"docs/translate/de/book.txt"_qs, paragraphs(u"T"_qs, 2));
    TranslationResultDeletion::writeReceipt(source, output);
    openSettled(source);
    // Deletion is offered only once the output has been checked against its receipt, so the test
    // waits for that and not just for the rows.
    ASSERT_TRUE(QM_PUMP_UNTIL(review->canDelete()));
    review->setShowDeleteConfirm(true);
    EXPECT_TRUE(review->showDeleteConfirm());
    review->confirmDeletion();
    ASSERT_TRUE(QM_PUMP_UNTIL(!review->isDeletingResult()));
    EXPECT_FALSE(review->hasError());
    EXPECT_FALSE(review->hasTranslated());
    EXPECT_TRUE(review->translatedParagraphs().isEmpty());
    EXPECT_FALSE(review->deletableResult());
    // Only the translated column is emptied; the source rows stay open.
    EXPECT_EQ(review->sourceParagraphs().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(output));
    EXPECT_FALSE(QFileInfo::exists(TranslationResultDeletion::receiptPath(output)));
    // The receipt is named after the output with a suffix added, and both have to go together so
    // that no receipt is left behind.
    EXPECT_EQ(trashed(), (QStringList{u"book.txt"_qs, u"book.txt.quillmarsh-result.json"_qs}));
    // The source is also called book.txt, so the trash listing alone would not show which of the
    // two was moved.
    EXPECT_TRUE(QFileInfo::exists(source));
}

TEST_F(TranslationReviewModelTest, AFileChangedAfterOpeningIsRefusedOnDeleteWithNothingMoved)
{
    const QString source = file(u"docs/book.txt"_qs, paragraphs(u"S"_qs, 2));
    const QString output = file(u"docs/translate/de/book.txt"_qs, paragraphs(u"T"_qs, 2));
    TranslationResultDeletion::writeReceipt(source, output);
    openSettled(source);
    ASSERT_TRUE(QM_PUMP_UNTIL(review->canDelete()));
    // The content changes after the review has verified it, so the earlier check no longer holds
    // and the deletion has to verify again.
    file(u"docs/translate/de/book.txt"_qs, "Changed by another program.");
    review->confirmDeletion();
    ASSERT_TRUE(QM_PUMP_UNTIL(!review->isDeletingResult()));
    ASSERT_TRUE(review->hasError());
    EXPECT_EQ(review->errorText(), u"The translated result could not be deleted. Check the file and try again."_qs);
    EXPECT_TRUE(review->hasTranslated());
    // The result remains on offer, so the user can try again after looking at the file.
    EXPECT_TRUE(review->deletableResult());
    EXPECT_TRUE(QFileInfo::exists(output));
    EXPECT_TRUE(QFileInfo::exists(TranslationResultDeletion::receiptPath(output)));
    EXPECT_TRUE(trashed().isEmpty());
}

TEST_F(TranslationReviewModelTest, ASlowEarlierReadNeverFillsTheRowsOfANewerFile)
{
    const QString source = file(u"docs/book.txt"_qs, paragraphs(u"S"_qs, 2));
    const QString slow = file(u"docs/translate/fr/book.epub"_qs, paragraphs(u"Epub "_qs, 4));
    const QString fast = file(u"docs/translate/de/book.txt"_qs, paragraphs(u"Txt "_qs, 2));
    Gate gate;
    extractor.hold(slow, gate);
    // Opening picks de before fr, so the held file is not read yet; otherwise this would wait at
    // the closed gate.
    openSettled(source);
    review->loadTranslated(QUrl::fromLocalFile(slow));
    // The old read has to be inside the extractor before the next load starts, or the newer file
    // would not be overtaking anything.
    ASSERT_TRUE(gate.waitForHeld(1));
    review->loadTranslated(QUrl::fromLocalFile(fast));
    ASSERT_TRUE(QM_PUMP_UNTIL(!review->isLoading()));
    gate.open();
    // The gate is a local of this test, so the read has to leave it before it is destroyed.
    // Draining afterwards lets a late result arrive before the rows are checked.
    ASSERT_TRUE(QM_PUMP_UNTIL(gate.held() == 0));
    drainMainThread();
    EXPECT_EQ(review->translatedURL().toLocalFile(), fast);
    EXPECT_EQ(review->translatedParagraphs(), (QStringList{u"Txt 0"_qs, u"Txt 1"_qs}));

    // The same for the source column.
    const QString other = file(u"other/notes.txt"_qs, paragraphs(u"N"_qs, 1));
    Gate sourceGate;
    // The source has been read once already; the gate applies to the next read of that path, which
    // loadSource() starts below.
    extractor.hold(source, sourceGate);
    review->loadSource(QUrl::fromLocalFile(source));
    ASSERT_TRUE(sourceGate.waitForHeld(1));
    review->loadSource(QUrl::fromLocalFile(other));
    ASSERT_TRUE(QM_PUMP_UNTIL(!review->isLoading()));
    sourceGate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(sourceGate.held() == 0));
    drainMainThread();
    EXPECT_EQ(review->sourceParagraphs(), QStringList{u"N0"_qs});
    // No translate folder lies beside notes.txt, so the translation of the earlier source must not
    // remain.
    EXPECT_FALSE(review->hasTranslated());
}

TEST_F(TranslationReviewModelTest, AReTranslationReturningAfterAFileSwitchIsDropped)
{
    const QString source = file(u"docs/book.txt"_qs, paragraphs(u"S"_qs, 2));
    file(u"docs/translate/de/book.txt"_qs, paragraphs(u"T"_qs, 2));
    const QString other = file(u"docs/translate/fr/book.txt"_qs, paragraphs(u"F"_qs, 2));
    openSettled(source);
    ASSERT_TRUE(QM_PUMP_UNTIL(review->translatedParagraphs().size() == 2));
    review->retranslateRow(0);
    // Makes sure the request is in flight before the file changes; the answer then returns to a
    // review that shows another translation.
    chunked.waitForCalls(1);
    review->loadTranslated(QUrl::fromLocalFile(other));
    ASSERT_TRUE(QM_PUMP_UNTIL(!review->isLoading()));
    chunked.reply(u"Neu"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(!review->retranslatingRow()));
    // Row 0 exists in the new file as well, so a check of the row number alone would have put Neu
    // over F0.
    EXPECT_EQ(review->translatedParagraphs(), (QStringList{u"F0"_qs, u"F1"_qs}));
    EXPECT_FALSE(review->isDirty());
    // A dropped answer is no failure, so no alert is raised either.
    EXPECT_FALSE(review->hasError());
}

TEST_F(TranslationReviewModelTest, WithoutALanguageFolderReTranslateIsOffAndSaysWhy)
{
    const QString source = file(u"docs/book.txt"_qs, paragraphs(u"S"_qs, 2));
    const QString loose = file(u"elsewhere/book.txt"_qs, paragraphs(u"T"_qs, 2));
    openSettled(source);
    review->loadTranslated(QUrl::fromLocalFile(loose));
    ASSERT_TRUE(QM_PUMP_UNTIL(!review->isLoading() && review->translatedParagraphs().size() == 2));
    // The file can still be edited and saved; only the target language is missing, because its
    // folder does not lie below translate.
    EXPECT_TRUE(review->isEditable());
    EXPECT_TRUE(review->targetLanguage().isEmpty());
    EXPECT_FALSE(review->canRetranslate());
    EXPECT_FALSE(review->retranslateToolTip().isEmpty());
    // The row still shows its button, disabled, with the tooltip saying why.
    EXPECT_TRUE(review->rows()->data(review->rows()->index(0), ReviewRowsModel::CanRetranslateRole).toBool());
    review->retranslateRow(0);
    drainMainThread();
    // The call is refused in the model itself and does not rely on the disabled button.
    EXPECT_EQ(chunked.calls(), 0);

    const QString hans = file(u"docs/translate/zh-Hans/book.txt"_qs, paragraphs(u"Z"_qs, 2));
    review->loadTranslated(QUrl::fromLocalFile(hans));
    // Checked without waiting for the read, so the language has to come from the path at once. The
    // folder zh-Hans gives zh-hans in lower case.
    EXPECT_EQ(review->targetLanguage(), u"zh-hans"_qs);
    EXPECT_TRUE(review->retranslateToolTip().isEmpty());
}

TEST_F(TranslationReviewModelTest, TheSourceItselfAsTranslationRefusesSaveAndStaysUnchanged)
{
    // A save normally writes LF line ends, so with CRLF in the original even a rewrite of the same
    // paragraphs would show up in the bytes.
    const QByteArray original = paragraphs(u"S"_qs, 2, "\r\n\r\n");
    const QString source = file(u"docs/translate/de/book.txt"_qs, original);
    openSettled(source);
    ASSERT_FALSE(review->hasTranslated()) << "no translate folder beside it";
    review->loadTranslated(QUrl::fromLocalFile(source));
    ASSERT_TRUE(QM_PUMP_UNTIL(!review->isLoading()));
    // Allowed because the path lies in a de folder below translate, which gives a target language;
    // the refusal comes only on saving.
    retranslate(0, u"Mischung"_qs);
    save();
    ASSERT_TRUE(review->hasError());
    EXPECT_TRUE(review->errorText().startsWith(u"The translated file is the source itself."_qs));
    // The edit is kept after the refusal, so the work is not lost.
    EXPECT_TRUE(review->isDirty());
    EXPECT_EQ(readAll(source), original);
}

TEST_F(TranslationReviewModelTest, AnUnreadableSourceRaisesTheAlertAndStillLooksForTheTranslation)
{
    const QString source = folder.filePath(u"docs/book.txt"_qs);
    QDir().mkpath(source); // a folder: the extractor cannot read it
    file(u"docs/translate/de/book.txt"_qs, paragraphs(u"T"_qs, 2));
    open(source);
    // The translation is looked for by the path of the source, so it can be found although the
    // source text cannot be read.
    ASSERT_TRUE(QM_PUMP_UNTIL(review->hasTranslated() && !review->isLoading()));
    ASSERT_TRUE(review->errorMessage());
    EXPECT_TRUE(review->errorMessage()->startsWith(u"Could not read the source file: "_qs));
    // With model names hidden the alert shows the generic file message.
    EXPECT_EQ(review->errorText(), u"The file operation could not be completed. Try again."_qs);
    // The same error changes its wording without a new load, so errorText() has to look at the
    // setting on each call.
    SettingsKeys::showModelNames.write(defaults, true);
    EXPECT_EQ(review->errorText(), *review->errorMessage());
    EXPECT_TRUE(review->sourceParagraphs().isEmpty());
    EXPECT_EQ(review->translatedParagraphs().size(), 2);
}

TEST_F(TranslationReviewModelTest, ReadOnlyTranslationsOfferNeitherReTranslateNorSave)
{
    const QString source = file(u"docs/book.txt"_qs, paragraphs(u"S"_qs, 2));
    // The capital extension shows that case matters neither for finding the file nor for treating
    // it as read-only.
    const QString epub = file(u"docs/translate/de/book.EPUB"_qs, paragraphs(u"T"_qs, 2));
    openSettled(source);
    ASSERT_TRUE(QM_PUMP_UNTIL(review->hasTranslated() && !review->isLoading()));
    EXPECT_EQ(review->translatedURL().toLocalFile(), epub);
    EXPECT_FALSE(review->isEditable());
    EXPECT_FALSE(review->canRetranslate());
    // Row 0 has source text, yet it offers no button at all. A file that can be edited but has no
    // language differs: its row keeps the button and shows it disabled.
    EXPECT_FALSE(review->rows()->data(review->rows()->index(0), ReviewRowsModel::CanRetranslateRole).toBool());
    review->saveChanges();
    // Checked right after the call, with no wait between, so a save that had started would still
    // be seen.
    EXPECT_FALSE(review->isSaving());
    EXPECT_FALSE(review->canSave());
}

} // namespace
} // namespace qm::test
