// SPDX-License-Identifier: GPL-3.0-or-later
// Every button a pane shows does something: a real click reaches a controller
// or the window, or the button is switched off with a tooltip that says why.
#include "CaptureFixture.h"
#include "PaneFixture.h"
#include "core/MenuBarNotifications.h"
#include "core/roles/NullDictationControl.h"
#include "core/roles/NullLiveCaptionsControl.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ButtonWalk.h"
#include "harness/ViewHarness.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/view/transcribe/LiveCaptionsCardModel.h"
#include "services/view/transcribe/RecordPaneModel.h"
#include "services/view/transcribe/RecordPaneWindow.h"
#include "services/view/transcribe/TranscribePaneModel.h"
#include "services/view/transcribe/TranscribeViewModule.h"
#include "services/view/transcribe/VoiceNoteCardModel.h"
#include "support/fakes/FakeDictationControl.h"
#include "support/fakes/FakeLiveCaptionsControl.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace qm {
namespace {

const QStringList imports{u"Quillmarsh.Transcribe"_qs, u"Quillmarsh.Ui"_qs};

// The record pane's window: it records the picker's opening.
struct RecordingWindow final : RecordPaneWindow, test::CallRecorder {
    explicit RecordingWindow(std::shared_ptr<QStringList> journal) : CallRecorder("window", std::move(journal)) {}
    void openAppAudioPicker() override { record(u"openAppAudioPicker"_qs); }
    void showLibrary() override { record(u"showLibrary"_qs); }
    void openLibraryItem(const QUuid&) override { record(u"openLibraryItem"_qs); }
};

// The controllers and the window behind the panes, each recording its calls
// in one journal, so any call a click causes shows there.
struct Controls {
    std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
    test::FakeDictationControl dictation{journal};
    test::FakeLiveCaptionsControl captions{journal};
    NullDictationControl noDictation;
    NullLiveCaptionsControl noCaptions;
    InMemoryUserDefaults defaults;
    test::PaneFixture fixture;
    test::CaptureFixture capture;
    RecordingWindow recordWindow{journal};
    std::unique_ptr<QObject> model;
};

struct PaneCase {
    const char* name;
    const char* type;
    // Makes the pane's view model over `controls`.
    std::function<QObject*(Controls&)> model;
};

const PaneCase paneCases[] = {
    {"voice note", "VoiceNoteCard",
     [](Controls& c) { return new VoiceNoteCardModel(c.dictation, c.defaults); }},
    {"voice note without dictation", "VoiceNoteCard",
     [](Controls& c) { return new VoiceNoteCardModel(c.noDictation, c.defaults); }},
    {"live captions", "LiveCaptionsCard",
     [](Controls& c) { return new LiveCaptionsCardModel(c.captions, c.defaults); }},
    {"live captions without captions", "LiveCaptionsCard",
     [](Controls& c) { return new LiveCaptionsCardModel(c.noCaptions, c.defaults); }},
    {"record pane", "RecordPane",
     [](Controls& c) {
         return new RecordPaneModel({&c.dictation, &c.capture.capture, nullptr, &c.defaults, &c.recordWindow,
                                     c.fixture.environment().history});
     }},
    {"record pane without dictation", "RecordPane",
     [](Controls& c) {
         return new RecordPaneModel({&c.noDictation, &c.capture.capture, nullptr, &c.defaults, &c.recordWindow});
     }},
    {"transcribe pane", "TranscribePane",
     [](Controls& c) { return new TranscribePaneModel(c.fixture.environment(), c.fixture.window); }},
};

// What a click can change: the calls the controllers and the window
// received, the settings sections asked for, and what the window shows.
struct Effects {
    QStringList calls;
    int settingsRequests = 0;
    QStringList shown;
    bool operator==(const Effects&) const = default;
};

// One pane on screen over its own controls.
struct LoadedPane {
    explicit LoadedPane(const PaneCase& pane)
    {
        controls.model.reset(pane.model(controls));
        TranscribeViewModule::prepareEngine(harness.engine(), &harness.appearance());
        // Tall enough that every button of a pane is on screen to be clicked.
        harness.window().resize(900, 1600);
        view = harness.load(QString::fromLatin1(pane.type),
                            {{u"viewModel"_qs, QVariant::fromValue(controls.model.get())},
                             {u"width"_qs, 900},
                             {u"height"_qs, 1600}},
                            imports);
        if (view != nullptr)
            harness.settle();
    }
    Effects now()
    {
        return {*controls.journal + controls.fixture.window.calls(), int(settingsRequests.count()),
                test::shownTexts(harness.window().contentItem())};
    }

    Controls controls;
    QSignalSpy settingsRequests{&MenuBarNotifications::shared(), &MenuBarNotifications::ostrelSettingsSection};
    test::ViewHarness harness;
    QQuickItem* view = nullptr;
};

// Each button is tried on a pane of its own, as first shown, so what one
// click changes never hides the next button.
TEST(PaneButtons, EveryVisibleButtonActsOrIsSwitchedOffWithAReason)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    for (const PaneCase& pane : paneCases) {
        SCOPED_TRACE(pane.name);
        const qsizetype count = [&] {
            LoadedPane counted(pane);
            return counted.view ? test::buttonsBelow(counted.view).size() : 0;
        }();
        EXPECT_GT(count, 0);
        for (qsizetype index = 0; index < count; ++index) {
            LoadedPane loaded(pane);
            ASSERT_NE(loaded.view, nullptr) << loaded.harness.warnings().join(u'\n').toStdString();
            QQuickItem* button = test::buttonsBelow(loaded.view).at(index);
            const QString name = test::buttonName(button);
            SCOPED_TRACE(name.toStdString());
            if (!button->isEnabled()) {
                EXPECT_FALSE(test::tooltipOf(button).isEmpty()) << "a switched-off button says why";
                continue;
            }
            const Effects before = loaded.now();
            QTest::mouseClick(&loaded.harness.window(), Qt::LeftButton, Qt::NoModifier,
                              button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
            loaded.harness.settle();
            EXPECT_FALSE(loaded.now() == before) << "the click reached nothing";
            EXPECT_THAT(loaded.harness.warnings(), ::testing::IsEmpty());
        }
    }
}

} // namespace
} // namespace qm
