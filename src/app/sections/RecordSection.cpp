// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/RecordSection.h"

#include "app/sections/WindowRecordPane.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "services/view/transcribe/RecordPaneModel.h"

#include <QUrl>

namespace qm {

void registerRecordSection(MainWindowModel& window)
{
    const MainWindowEnvironment& env = window.environment();
    if (!env.systemAudio || !env.defaults)
        return;
    std::shared_ptr<DictationControl> dictation = env.dictation;
    auto makeViewModel = [dictation](MainWindowModel& owner, QObject* parent) -> QObject* {
        auto* pane = new WindowRecordPane(owner);
        RecordPaneModel::Environment paneEnv;
        paneEnv.dictation = dictation.get();
        paneEnv.capture = owner.environment().systemAudio;
        paneEnv.transcription = owner.environment().transcription;
        paneEnv.defaults = owner.environment().defaults;
        paneEnv.window = pane;
        paneEnv.history = owner.environment().history;
        paneEnv.tray = owner.environment().dictationTray;
        auto* model = new RecordPaneModel(paneEnv, parent);
        // The pane's window link and the dictation role live as long as the model.
        QObject::connect(model, &QObject::destroyed, [pane, dictation] { delete pane; });
        return model;
    };
    window.sections()->registerSection(
        QuillmarshNav::record,
        {makeViewModel, QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Transcribe/qml/RecordPane.qml"))});
}

} // namespace qm
