// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/DetailColumnParts.h"

#include "app/sections/ProcessRelaunch.h"
#include "app/view/mainwindow/DetailColumnModel.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "services/view/transcribe/HomeStatusStripModel.h"
#include "speech/view/ReadAloudBarModel.h"

#include <QUrl>

namespace qm {

namespace {

QUrl transcribeView(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Transcribe/qml/") + QString::fromLatin1(file));
}

QUrl speechView(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Speech/qml/") + QString::fromLatin1(file));
}

// The strip, over the dictation and translation job roles and the capture controller.
HomeStatusStripModel* makeHomeStatusStrip(const MainWindowEnvironment& env)
{
    auto* relaunch = new ProcessRelaunch;
    std::shared_ptr<DictationControl> dictation = env.dictation;
    std::shared_ptr<TranslationJobControl> translation = env.translationJobs;
    auto* strip = new HomeStatusStripModel(*dictation, *env.systemAudio, *translation, *relaunch, *env.defaults);
    QObject::connect(strip, &QObject::destroyed, [relaunch, dictation, translation] { delete relaunch; });
    return strip;
}

} // namespace

void registerDetailColumnParts(MainWindowModel& window)
{
    const MainWindowEnvironment& env = window.environment();
    if (!env.defaults)
        return;
    DetailColumnModel& detail = *window.sections()->detail();
    if (env.systemAudio)
        detail.setHomeStatusStrip(makeHomeStatusStrip(env), transcribeView("HomeStatusStrip.qml"));
    detail.setReadAloudBar(new ReadAloudBarModel(env.readAloud.get(), *env.defaults), speechView("ReadAloudBar.qml"));
}

} // namespace qm
