// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/TranscribeSection.h"

#include "app/sections/WindowJobSheet.h"
#include "app/sections/WindowTranscribePane.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "base/RequiredCollaborator.h"
#include "core/roles/NullAdaptiveSetupControl.h"
#include "platform/UserDefaults.h"
#include "services/view/transcribe/AdaptiveSpeechModelInventory.h"
#include "services/view/transcribe/JobSetupSheetModel.h"
#include "services/view/transcribe/NullSpeechModelDownload.h"
#include "services/view/transcribe/NullSpeechModelInventory.h"
#include "services/view/transcribe/ServiceSpeechModelDownload.h"
#include "services/view/transcribe/SpeakerPreparation.h"
#include "services/view/transcribe/TranscribePaneModel.h"

#include <QtGlobal>

namespace qm {

namespace {

// Supplies the transcribe pane and the job setup sheet through two factory functions, which are
// registered together with the QML address of each view; registering builds neither. Each factory
// gathers its collaborators from the window's environment, makes the view model under the given
// parent, and then hands its helper objects to that model, so that they are destroyed with it. The
// sheet's factory fills gaps in the environment with null implementations.
const auto paneView = u"qrc:/qt/qml/Quillmarsh/Transcribe/qml/TranscribePane.qml"_qs;
const auto jobSheetView = u"qrc:/qt/qml/Quillmarsh/Transcribe/qml/JobSetupSheet.qml"_qs;

// Shared by both factories, so a missing settings store is reported under this section's name
// whichever of them runs.
UserDefaults& defaultsOf(MainWindowModel& window)
{
    return requiredCollaborator(window.environment().defaults, "TranscribeSection", "defaults");
}

QObject* makePane(MainWindowModel& window, QObject* parent)
{
    const MainWindowEnvironment& env = window.environment();
    TranscribePaneEnvironment paneEnv;
    paneEnv.transcription = env.transcription;
    paneEnv.transcriptionJobs = env.transcriptionJobs;
    paneEnv.videoDownload = env.videoDownload;
    paneEnv.channelBatch = env.channelBatch;
    paneEnv.history = env.history;
    paneEnv.defaults = &defaultsOf(window);
    // Made without a parent, because the pane's constructor already needs it; ownership passes to
    // the pane as soon as that exists.
    auto* paneWindow = new WindowTranscribePane(window);
    auto* pane = new TranscribePaneModel(std::move(paneEnv), *paneWindow, parent);
    paneWindow->setParent(pane);
    return pane;
}

QObject* makeJobSheet(MainWindowModel& window, QObject* parent)
{
    // A copy of the shared pointer, not a reference into the environment, so that the connection
    // at the end can hold a share of its own.
    std::shared_ptr<SpeakerPreparation> speakers = window.environment().speakers;
    auto* sheetWindow = new WindowJobSheet(window);
    SpeechModelInventory* inventory = nullptr;
    // The sheet takes its inventory by dereferencing this pointer, so one of the two branches must
    // always set it.
    if (AdaptiveSetupController* controller = window.environment().adaptiveController)
        inventory = new AdaptiveSpeechModelInventory(*controller);
    else
        inventory = new NullSpeechModelInventory();
    // Without an adaptive setup nothing is known of the engines, and the sheet offers every language.
    std::shared_ptr<AdaptiveSetupControl> setup = window.environment().adaptiveSetup;
    if (!setup)
        setup = std::make_shared<NullAdaptiveSetupControl>();
    // The Whisper model that the sheet offers is fetched by the service that runs the jobs.
    const MainWindowEnvironment& env = window.environment();
    SpeechModelDownload* download = nullptr;
    // Downloading needs both the transcriber and its status; with only one of them present the
    // sheet still gets the null download.
    if (env.transcriber && env.transcription)
        download = new ServiceSpeechModelDownload(env.transcriber, *env.transcription);
    else
        download = new NullSpeechModelDownload();
    auto* sheet = new JobSetupSheetModel(*sheetWindow, defaultsOf(window), *inventory,
                                         requiredCollaborator(speakers.get(), "TranscribeSection", "speakers"), *setup,
                                         *download, parent);
    // QObject deletes children in its base destructor, after the sheet's own destructor has run,
    // so the three helpers are still alive while the sheet shuts down.
    sheetWindow->setParent(sheet);
    inventory->setParent(sheet);
    download->setParent(sheet);
    // The speaker preparation and the setup live as long as the sheet that calls them.
    QObject::connect(sheet, &QObject::destroyed, [speakers, setup] {});
    return sheet;
}

} // namespace

void registerTranscribeSection(MainWindowModel& window)
{
    window.sections()->registerSection(QuillmarshNav::transcribe, {makePane, QUrl(paneView)});
    window.sections()->registerSheet(SectionRegistry::Sheet::jobSetup, {makeJobSheet, QUrl(jobSheetView)});
}

} // namespace qm
