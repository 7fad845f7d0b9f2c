// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/TranslateSection.h"

#include "app/sections/DialogReviewFileChooser.h"
#include "app/sections/DialogSourceFileChooser.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "core/QuillmarshLog.h"
#include "platform/UserDefaults.h"
#include "translation/view/EngineModelPreparation.h"
#include "translation/view/TranslateViewModel.h"
#include "translation/view/TranslationModelPulls.h"

#include <QUrl>

namespace qm {

namespace {

// The one model download of the process, beside the job controller: made on
// first use and kept to the end, so a download outlives the window's sheet.
TranslationModelPulls* processModelPulls(const MainWindowEnvironment& env, TranslationJobController& jobs)
{
    if (!env.languageModel)
        return nullptr;
    static TranslationModelPulls* pulls = new TranslationModelPulls(
        *new EngineModelPreparation(*env.languageModel), jobs,
        env.requiredDefaults(), env.modelDownloads);
    return pulls;
}

} // namespace

void registerTranslateSection(MainWindowModel& window)
{
    TranslationJobController* jobs = &window.environment().requiredTranslationJobs();
    window.sections()->registerSection(
        QuillmarshNav::translate,
        {[jobs](MainWindowModel& window, QObject* parent) -> QObject* {
             const MainWindowEnvironment& env = window.environment();
             TranslateWorkspaceEnvironment workspace;
             workspace.jobs = jobs;
             workspace.defaults = env.defaults;
             workspace.speech = env.readAloud.get();
             workspace.modelPulls = processModelPulls(env, *jobs);
             workspace.productHealth = [health = env.productHealth] { return health; };
             if (env.systemTranslator)
                 workspace.quick = liveQuickTranslationServices(*env.systemTranslator);
             // Fixed and created at start-up by the log's writer.
             workspace.logFile = QuillmarshLog::fileURL();
             auto* chooser = new DialogSourceFileChooser(*env.appearance, parent);
             workspace.chooser = chooser;
             auto* reviewChooser = new DialogReviewFileChooser(*env.appearance, parent);
             workspace.reviewChooser = reviewChooser;
             auto* model = new TranslateViewModel(workspace, parent);
             // The dialogs live exactly as long as the workspace they serve.
             chooser->setParent(model);
             reviewChooser->setParent(model);
             return model;
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Translation/qml/TranslateView.qml"))});
}

} // namespace qm
