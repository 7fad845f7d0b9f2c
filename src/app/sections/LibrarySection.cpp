// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/LibrarySection.h"

#include "app/sections/LibraryTranslationCards.h"
#include "app/sections/LibraryWindowAdapter.h"
#include "app/sections/TranscriptDetailServices.h"
#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionRegistry.h"
#include "app/view/mainwindow/WindowNavigation.h"
#include "base/RequiredCollaborator.h"
#include "library/view/HistoryViewModel.h"
#include "library/view/UndoToastModel.h"
#include "speech/dubbing/DubbingService.h"

#include <QPointer>
#include <QUrl>

namespace qm {
namespace {

QUrl libraryView(const char* file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Library/qml/") + QString::fromLatin1(file));
}

QObject* makeHistoryViewModel(MainWindowModel& window, QObject* parent)
{
    const MainWindowEnvironment& windowEnvironment = window.environment();
    TranscriptWriter& writer =
        requiredCollaborator(windowEnvironment.transcriptWriter.get(), "LibrarySection", "transcriptWriter");
    auto* adapter = new LibraryWindowAdapter(window, writer);
    HistoryViewEnvironment environment;
    environment.detail.history = windowEnvironment.history;
    environment.detail.editing = windowEnvironment.editingState;
    environment.detail.defaults = windowEnvironment.defaults;
    environment.detail.readAloud = windowEnvironment.readAloud.get();
    environment.detail.meetingBrief = windowEnvironment.meetingBrief;
    // The speech area draws the dubbing sheet; without the service the
    // detail keeps its placeholder.
    if (DubbingService::hasShared())
        environment.detail.dubbingSheet = QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Speech/qml/DubbingSheet.qml"));
    environment.detail.clock = windowEnvironment.clock;
    environment.clock = windowEnvironment.clock;
    environment.search = windowEnvironment.search;
    environment.window = adapter;
    environment.navigation = windowEnvironment.notifications;
    auto* services = new TranscriptDetailServices(windowEnvironment.transcriptWriter, windowEnvironment.appearance);
    services->fill(environment.detail);
    // The Translate menu's cards; without the job controller the menu is not shown.
    LibraryTranslationCards* cards = nullptr;
    if (TranslationJobController* jobs = windowEnvironment.translationJobController) {
        cards = new LibraryTranslationCards(*jobs, windowEnvironment.readAloud.get(), windowEnvironment.defaults);
        environment.detail.translation = cards;
    }
    auto* model = new HistoryViewModel(environment, parent);
    // Made after the detail's models, so deleted after them too.
    if (cards)
        cards->setParent(model);
    adapter->setParent(model);
    // Made after the action bar and the player, so deleted after them too.
    services->setParent(model);

    // The section's view state starts afresh at every opening, this first one included.
    model->appear();
    QObject::connect(window.navigation(), &WindowNavigation::selectedNavChanged, model, [model, &window] {
        if (window.navigation()->selectedNav() == QuillmarshNav::library)
            model->appear();
    });
    QObject::connect(window.navigation(), &WindowNavigation::historyInitialSelectionChanged, model,
                     [model, &window] { model->showRequestedItem(window.navigation()->historyInitialSelection()); });
    // Leaving the library with an edit open waits for "Discard changes?".
    window.navigation()->setLibraryLeaveGuard([model = QPointer<HistoryViewModel>(model), adapter](QuillmarshNav next) {
        if (!model)
            return true;
        adapter->holdLeaving(next);
        return model->mayLeave();
    });
    return model;
}

} // namespace

void registerLibrarySection(MainWindowModel& window)
{
    SectionRegistry& sections = *window.sections();
    sections.registerSection(QuillmarshNav::library, {makeHistoryViewModel, libraryView("HistoryView.qml")});
    sections.registerSheet(SectionRegistry::Sheet::undoToast,
                           {[](MainWindowModel& owner, QObject* parent) -> QObject* {
                                Clock& clock =
                                    requiredCollaborator(owner.environment().clock, "LibrarySection", "clock");
                                return new UndoToastModel(*owner.environment().history,
                                                          UndoToastModel::defaultTimeoutTenths, clock, parent);
                            },
                            libraryView("UndoToast.qml")});
}

} // namespace qm
