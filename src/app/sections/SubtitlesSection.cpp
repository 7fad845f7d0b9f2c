// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/SubtitlesSection.h"
#include "base/RequiredCollaborator.h"

#include "app/sections/DialogExportSaveDialog.h"
#include "app/sections/SubtitlesPaneWindowAdapter.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "core/roles/TranslationJobControl.h"
#include "library/HistoryStore.h"
#include "services/view/transcribe/LiveCaptionsCardModel.h"
#include "services/view/transcribe/SubtitlesPaneModel.h"

namespace qm {

void registerSubtitlesSection(MainWindowModel& window)
{
    // The pane reaches the shared controllers through the window's environment.
    window.sections()->registerSection(
        QuillmarshNav::subtitles,
        {[](MainWindowModel& window, QObject* parent) -> QObject* {
             const MainWindowEnvironment& env = window.environment();
             HistoryStore& history = requiredCollaborator(env.history, "SubtitlesSection", "history");
             auto* adapter = new SubtitlesPaneWindowAdapter(window, parent);
             auto* pane = new SubtitlesPaneModel(*adapter, history, env.translationJobs, parent);
             // The adapter lives exactly as long as the pane it serves.
             adapter->setParent(pane);
             // Exports save through the application's one file dialog, as the
             // Library's do; made after the pane beside it, it goes after the
             // pane and the editors the pane holds.
             adapter->setSaveDialog(new DialogExportSaveDialog(env.appearance, parent));
             if (env.liveCaptions && env.defaults)
                 pane->setLiveCaptionsCard(new LiveCaptionsCardModel(*env.liveCaptions, *env.defaults, pane));
             return pane;
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Transcribe/qml/SubtitlesPane.qml"))});
}

} // namespace qm
