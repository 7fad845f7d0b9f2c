// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ActivitySection.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "services/view/transcribe/ActivityCenterModel.h"

#include <QUrl>

namespace qm {

void registerActivitySection(MainWindowModel& window)
{
    const MainWindowEnvironment& windowEnv = window.environment();
    ActivityCenterEnvironment env;
    env.transcription = windowEnv.transcription;
    env.transcriptionJobs = windowEnv.transcriptionJobs;
    env.history = windowEnv.history;
    env.videoDownload = windowEnv.videoDownload;
    env.modelDownloads = windowEnv.modelDownloads;
    env.channelBatch = windowEnv.channelBatch;
    env.defaults = windowEnv.defaults;
    env.clock = windowEnv.clock;
    env.resources = windowEnv.resources;
    env.translationJobs = windowEnv.translationJobs;
    env.listening = windowEnv.listening;
    env.phoneLink = windowEnv.phoneLink;
    env.productHealth = windowEnv.productHealth;
    env.helpWindow = windowEnv.helpWindow;
    env.navigation = windowEnv.notifications;

    window.sections()->registerSection(
        QuillmarshNav::activity,
        {[env](MainWindowModel&, QObject* parent) -> QObject* { return new ActivityCenterModel(env, parent); },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Transcribe/qml/ActivityCenter.qml"))});
}

} // namespace qm
