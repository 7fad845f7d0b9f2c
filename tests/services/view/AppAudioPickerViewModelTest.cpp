// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/AppAudioPickerViewModel.h"

#include "services/FakeSystemAudioSource.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

using test::FakeTranscriptionControl;
using test::FakeSystemAudioSource;

// Keeps the model's row order and any repeated names, so a comparison with its result checks order
// and count as well as content.
QStringList namesIn(RunningAppListModel& model)
{
    QStringList names;
    for (const RunningAppEntry& entry : model.entries())
        names << entry.name;
    return names;
}

// Members are destroyed in reverse order of declaration, so the picker model goes before the
// controller it was built on, and the controller before the transcriber whose address it was
// given. Keep new members in that order of dependence.
struct AppAudioPickerViewModelTest : ::testing::Test {
    void SetUp() override
    {
        // Two programs share the name Meetings and differ only by id, one under com. and one under
        // org., so a search by id can be told from a search by name.
        source->setClients({
            {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), {}, true},
            {QStringLiteral("com.example.Meet"), QStringLiteral("Meetings"), {}, true},
            {QStringLiteral("org.example.Meetings"), QStringLiteral("Meetings"), {}, true},
            {QStringLiteral("org.videolan.vlc"), QStringLiteral("VLC"), {}, true},
        });
        controller.setTranscriber(&transcriber);
        // The model shows what the source held at this call, so the clients have to be set first.
        model.reload();
    }

    std::shared_ptr<FakeSystemAudioSource> source = std::make_shared<FakeSystemAudioSource>();
    FakeTranscriptionControl transcriber;
    SystemAudioCaptureController controller{source};
    AppAudioPickerViewModel model{controller};
};

TEST_F(AppAudioPickerViewModelTest, TheSearchMatchesNameOrIdIgnoringCaseAndKeepsTheOrder)
{
    struct Case {
        QString query;
        QStringList names;
    };
    // "ORG." is found in three ids whatever its case and leaves out com.example.Meet, so one
    // Meetings remains. " vlc" finds nothing because the leading space counts as part of the
    // query.
    const Case cases[] = {
        {{}, {QStringLiteral("Firefox"), QStringLiteral("Meetings"), QStringLiteral("Meetings"), QStringLiteral("VLC")}},
        {QStringLiteral("ORG."), {QStringLiteral("Firefox"), QStringLiteral("Meetings"), QStringLiteral("VLC")}},
        {QStringLiteral("videolan"), {QStringLiteral("VLC")}},
        {QStringLiteral("meet"), {QStringLiteral("Meetings"), QStringLiteral("Meetings")}},
        {QStringLiteral(" vlc"), {}},
        {QStringLiteral("nothing like it"), {}},
    };
    // One model serves all the cases, so each query must search the full list again and not the
    // rows left by the query before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        model.setQuery(c.query);
        EXPECT_EQ(namesIn(*model.apps()), c.names);
    }
}

TEST_F(AppAudioPickerViewModelTest, APickStartsThatProgramAndClosesOnceStarted)
{
    // The row passed to pick counts within the filtered list: VLC is row 3 of the full list but
    // row 0 here.
    model.setQuery(QStringLiteral("vlc"));
    QSignalSpy closed(&model, &AppAudioPickerViewModel::closeRequested);
    model.pick(0);
    EXPECT_EQ(closed.count(), 0); // not before the controller is done
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(source->lastAppIDs, QStringList{QStringLiteral("org.videolan.vlc")});
    EXPECT_EQ(controller.currentLabel(), QStringLiteral("VLC"));
    EXPECT_TRUE(controller.isRecording());
}

TEST_F(AppAudioPickerViewModelTest, APickWhileRecordingStopsTranscribesAndCloses)
{
    bool started = false;
    controller.toggleAllSystemAudio([&] { started = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(started));
    // 16,000 mono samples at 16 kHz make one second of sound, delivered only after the start has
    // been reported.
    std::vector<float> second(16'000, 0.2F);
    source->deliver(second.data(), 16'000, {16'000, 1});

    QSignalSpy closed(&model, &AppAudioPickerViewModel::closeRequested);
    model.pick(0);
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_FALSE(controller.isRecording());
    EXPECT_EQ(source->startCount, 1); // the picked program was not started
    ASSERT_EQ(transcriber.sampleCalls().size(), 1U);
    EXPECT_EQ(transcriber.sampleCalls().front().sourceName, QStringLiteral("All system audio capture"));
    EXPECT_EQ(controller.note(), QStringLiteral("All system audio transcription saved to the Library."));
}

TEST_F(AppAudioPickerViewModelTest, AProgramThatQuitEndsInTheFailureNoteAndTheSheetStillCloses)
{
    source->setClients({});
    QSignalSpy closed(&model, &AppAudioPickerViewModel::closeRequested);
    // The model was not reloaded, so row 1 is still the first Meetings, a program the source no
    // longer has.
    model.pick(1);
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_TRUE(controller.noteIsFailure());
    EXPECT_FALSE(controller.isRecording());
}

TEST_F(AppAudioPickerViewModelTest, TheListIsReadWhenShownAndNotWhileOpen)
{
    source->setClients({{QStringLiteral("org.example.New"), QStringLiteral("New"), {}, true}});
    // The four rows from SetUp stay although the source now has one program; only the reload
    // replaces them.
    EXPECT_EQ(model.apps()->rowCount(), 4);
    model.reload();
    EXPECT_EQ(namesIn(*model.apps()), QStringList{QStringLiteral("New")});
}

} // namespace
} // namespace qm
