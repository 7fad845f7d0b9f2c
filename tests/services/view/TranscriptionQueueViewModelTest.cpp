// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/TranscriptionQueueViewModel.h"

#include "services/FakeChannelBatchController.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

using Kind = BatchItemState::Kind;
using test::FakeChannelBatchController;

// Checks the texts of the queue's rows and the header, actions and row updates of its view model,
// without drawing anything. The row tests call static functions of the list model; the others
// build a view model over a fake batch and a history store. Fields set on the batch before the
// model exists are read when it is built, while later edits go through update() so that the model
// hears of them. The library folder is the exception: news of it arrives by the history's
// itemsChanged signal.
BatchQueueItem item(const QString& title, BatchItemState state, std::optional<QString> error = std::nullopt)
{
    return {QUuid::createUuid(), title, state, std::move(error)};
}

// Reads a cell through data(), the same way a view would.
QVariant roleOf(BatchQueueListModel& rows, int row, BatchQueueListModel::Role role)
{
    return rows.data(rows.index(row), role);
}

TEST(TranscriptionQueueRowsTest, EachStateHasItsSymbolAndText)
{
    struct Case {
        BatchItemState state;
        const char* symbol;
        QString text;
    };
    // Progress is cut down to whole percent, not rounded: 0.426 gives 42, where rounding would
    // give 43. Plain truncation is not enough either, because 0.29 * 100 is just under 29 in
    // double arithmetic and would show 28. A negative fraction means that the progress is unknown,
    // so the text has no number, while 0.0 still shows 0%.
    const Case cases[] = {
        {BatchItemState::downloading(0.426), "arrow.down.circle", QStringLiteral("↓ 42%")},
        {BatchItemState::downloading(0.29), "arrow.down.circle", QStringLiteral("↓ 29%")},
        {BatchItemState::downloading(1.0), "arrow.down.circle", QStringLiteral("↓ 100%")},
        {BatchItemState::downloading(0.0), "arrow.down.circle", QStringLiteral("↓ 0%")},
        {BatchItemState::downloading(-1), "arrow.down.circle", QStringLiteral("Downloading")},
        {BatchItemState::of(Kind::queued), "clock", QStringLiteral("Queued")},
        {BatchItemState::of(Kind::transcribing), "waveform", QStringLiteral("Transcribing…")},
        {BatchItemState::of(Kind::done), "checkmark.circle.fill", QStringLiteral("Done")},
        {BatchItemState::of(Kind::failed), "xmark.circle.fill", QStringLiteral("Failed")},
        {BatchItemState::of(Kind::skipped), "arrow.uturn.forward", QStringLiteral("Skipped")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The symbol depends on the kind alone; the text needs the whole state because of the
        // progress.
        EXPECT_EQ(BatchQueueListModel::symbolFor(c.state.kind), QString::fromLatin1(c.symbol));
        EXPECT_EQ(BatchQueueListModel::stateText(c.state), c.text);
    }
    // The text is looked up on each call, so a changed language shows at once. This comes last
    // because the cases above expect English.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
    EXPECT_EQ(BatchQueueListModel::stateText(BatchItemState::of(Kind::queued)), QStringLiteral("En cola"));
}

// A row of the queue with the failure `error`, of `cause` when it is known.
BatchQueueItem failedItem(std::optional<QString> error, std::optional<FailureCause> cause = std::nullopt)
{
    // Id and title stay at their defaults, as the error line does not depend on them.
    BatchQueueItem item;
    item.state = BatchItemState::of(Kind::failed);
    item.error = std::move(error);
    item.errorCause = cause;
    return item;
}

TEST(TranscriptionQueueRowsTest, AFailureIsExplainedPlainlyAndAnEmptyOneShowsNoLine)
{
    // No error and an empty error both give an empty text.
    EXPECT_EQ(BatchQueueListModel::errorText(failedItem(std::nullopt)), QString());
    EXPECT_EQ(BatchQueueListModel::errorText(failedItem(QString())), QString());
    // The tool's own words are not shown to the user: with no known cause, a general sentence
    // takes their place.
    EXPECT_EQ(BatchQueueListModel::errorText(failedItem(QStringLiteral("yt-dlp exited with code 1: HTTP Error 403"))),
              QStringLiteral("This item could not be processed. Open diagnostics for technical details."));
    // The cause the item kept names it, whatever its words; words that would
    // name another cause are not read for one.
    EXPECT_EQ(BatchQueueListModel::errorText(failedItem(QStringLiteral("yt-dlp exited with code 1"), FailureCause::linkNotFound)),
              failureCauseText(FailureCause::linkNotFound));
    EXPECT_EQ(BatchQueueListModel::errorText(failedItem(failureCauseText(FailureCause::noNetwork), FailureCause::fileEmpty)),
              failureCauseText(FailureCause::fileEmpty));
}

// Each test gets a fresh batch and history. The models are locals of the test body, so they are
// gone before the two objects they refer to.
struct TranscriptionQueueViewModelTest : ::testing::Test {
    FakeChannelBatchController batch;
    HistoryStore history;
};

TEST_F(TranscriptionQueueViewModelTest, TheHeaderOffersWhatFitsTheBatchsState)
{
    struct Case {
        const char* name;
        bool running;
        bool anyFailed;
        bool showsRetry;
    };
    // Retry needs both a failure and an ended batch, so just one of the four combinations shows
    // it.
    const Case cases[] = {
        {"running, with failures", true, true, false},
        {"running", true, false, false},
        {"ended, with failures", false, true, true},
        {"ended", false, false, false},
    };
    // One model serves all cases, so it must also follow the way back from running to ended.
    TranscriptionQueueViewModel model(batch, history, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        batch.update([&](FakeChannelBatchController& b) {
            b.running = c.running;
            // The second row is queued in every case, which keeps the queue from being empty and
            // shows that a waiting row does not bring up the retry.
            b.items = {item(QStringLiteral("One"), BatchItemState::of(c.anyFailed ? Kind::failed : Kind::done)),
                       item(QStringLiteral("Two"), BatchItemState::of(Kind::queued))};
        });
        EXPECT_FALSE(model.isEmpty());
        EXPECT_EQ(model.isRunning(), c.running);
        EXPECT_EQ(model.showsRetry(), c.showsRetry);
    }
}

TEST_F(TranscriptionQueueViewModelTest, TheTitleNamesTheChannelWhenThereIsOne)
{
    TranscriptionQueueViewModel model(batch, history, true);
    EXPECT_EQ(model.headerTitle(), QStringLiteral("TRANSCRIPTION QUEUE"));
    // The name follows the fixed title after a separator and keeps its own capitals. Without a
    // channel there is no separator either.
    batch.update([](FakeChannelBatchController& b) { b.channel = QStringLiteral("Lectures"); });
    EXPECT_EQ(model.headerTitle(), QStringLiteral("TRANSCRIPTION QUEUE · Lectures"));
}

TEST_F(TranscriptionQueueViewModelTest, OpenInLibraryFollowsTheLibraryAndExplainsWhyItIsOff)
{
    batch.items = {item(QStringLiteral("One"), BatchItemState::of(Kind::done))};
    TranscriptionQueueViewModel model(batch, history, true);
    // A finished row is not enough: the button depends on the batch's folder, which is still
    // unset.
    EXPECT_FALSE(model.canOpenLibrary());
    EXPECT_EQ(model.openLibraryHelp(), QStringLiteral("No transcript from this batch is in the Library yet"));

    // The folder becomes known when a transcript lands in the library, not through the batch.
    batch.folder = QUuid::createUuid();
    // The spy starts after the folder is set, so the one signal it counts was caused by
    // itemsChanged.
    QSignalSpy changed(&model, &TranscriptionQueueViewModel::changed);
    emit history.itemsChanged();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(model.canOpenLibrary());
    EXPECT_EQ(model.openLibraryHelp(), QStringLiteral("Show this batch's transcripts in the Library"));
}

TEST_F(TranscriptionQueueViewModelTest, ActionsReachTheBatchAndRetryNeedsAListingAndAStoppedBatch)
{
    TranscriptionQueueViewModel model(batch, history, true);
    // The first try has no listing and the second meets a running batch, so neither starts
    // anything. The third has a listing and a stopped batch. The fields are set without update(),
    // so the conditions have to be read at the moment of the call.
    model.retryFailed();
    batch.listing = MediaDownloader::ChannelMetadata{QStringLiteral("Lectures"), {}};
    batch.running = true;
    model.retryFailed();
    batch.running = false;
    model.retryFailed();
    model.stop();
    model.openInLibrary();
    model.clear();
    // ElementsAre fixes order and length, so a start from one of the two refused tries would show
    // up as an extra entry.
    EXPECT_THAT(batch.calls, testing::ElementsAre(QStringLiteral("start Lectures"), QStringLiteral("stop"),
                                                  QStringLiteral("openLibraryFolder"), QStringLiteral("clear")));
}

TEST_F(TranscriptionQueueViewModelTest, RowsFollowTheQueueAndAProgressStepChangesOneRow)
{
    const BatchQueueItem first = item(QStringLiteral("One"), BatchItemState::downloading(0.1));
    const BatchQueueItem second = item(QStringLiteral("Two"), BatchItemState::of(Kind::queued));
    batch.items = {first, second};
    TranscriptionQueueViewModel model(batch, history, false);
    BatchQueueListModel& rows = *model.rows();
    // The spies are attached after the model is built, so the first filling of the rows is not
    // counted.
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy dataChanged(&rows, &QAbstractItemModel::dataChanged);

    // Only the state changes and the ids stay, so the rows are recognised as the same ones. A
    // reset here would make a view rebuild all its rows at every progress step.
    batch.update([&](FakeChannelBatchController& b) { b.items[0].state = BatchItemState::downloading(0.5); });
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(dataChanged.count(), 1);
    // The signal's first argument is the top left index of the changed range.
    EXPECT_EQ(dataChanged.front().front().value<QModelIndex>().row(), 0);
    EXPECT_EQ(roleOf(rows, 0, BatchQueueListModel::StateTextRole).toString(), QStringLiteral("↓ 50%"));

    // For an emptied queue just the result is checked, not which signals announce it.
    batch.update([](FakeChannelBatchController& b) { b.items.clear(); });
    EXPECT_TRUE(model.isEmpty());
    EXPECT_EQ(rows.rowCount(), 0);
}

} // namespace
} // namespace qm
