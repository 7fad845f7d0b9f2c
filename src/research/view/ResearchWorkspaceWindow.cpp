// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchWorkspaceWindow.h"

#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/roles/HelpWindowControl.h"
#include "research/view/DesktopResearchOriginalOpener.h"
#include "research/view/FileResearchOpenPanel.h"
#include "research/view/ResearchViewModule.h"
#include "research/view/ResearchWorkspaceViewModel.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace qm {

namespace {

// What lives while the workspace is open; it goes window first, so no
// binding of the view outlives the view model, and the engine last.
struct OpenWorkspace {
    // Members are destroyed in reverse order of declaration, so this order is the teardown order.
    // The view model goes before the opener and the panel, whose addresses its environment was
    // given.
    std::unique_ptr<QQmlEngine> engine;
    FileResearchOpenPanel panel;
    DesktopResearchOriginalOpener opener;
    std::unique_ptr<ResearchWorkspaceViewModel> viewModel;
    std::unique_ptr<QQuickWindow> window;
};

// `open` is null while the workspace is closed; the help window and the file dialog stay set
// across closing and reopening, until release() clears them.
struct WorkspaceHost {
    std::unique_ptr<OpenWorkspace> open;
    std::shared_ptr<HelpWindowControl> helpWindow;
    ResearchWorkspaceWindow::FileDialog fileDialog;
};

WorkspaceHost& host()
{
    static WorkspaceHost instance;
    return instance;
}

// The main window: the application's visible window that is not this one.
QWindow* mainWindow()
{
    // The title must match exactly and the window must have no transient parent, which rules out
    // dialogs attached to another window. With no match the workspace opens without a transient
    // parent.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window != ResearchWorkspaceWindow::window() && !window->transientParent()
            && window->title() == QStringLiteral("Quillmarsh"))
            return window;
    }
    return nullptr;
}

// Moving the workspace out empties host() at once, so window() returns null and an open() before
// the deferred deletion builds a new workspace.
void closeOpenWorkspace()
{
    // Later: the window's own signal handler is still running.
    std::unique_ptr<OpenWorkspace> closing = std::move(host().open);
    if (closing && closing->window)
        closing->window->hide();
    // The raw pointer hands ownership to the queued call, which deletes the workspace once control
    // is back in the event loop.
    if (closing)
        QMetaObject::invokeMethod(qApp, [gone = closing.release()] { delete gone; }, Qt::QueuedConnection);
}

} // namespace

void ResearchWorkspaceWindow::setHelpWindow(std::shared_ptr<HelpWindowControl> helpWindow)
{
    host().helpWindow = std::move(helpWindow);
}

void ResearchWorkspaceWindow::setFileDialog(FileDialog fileDialog)
{
    // Looked up at each request of the panel, so a new dialog also serves a workspace that is
    // already open.
    host().fileDialog = std::move(fileDialog);
}

// Deletes at once instead of queueing as closeOpenWorkspace() does, so it must not be called from
// a signal handler of the window itself.
void ResearchWorkspaceWindow::release()
{
    std::unique_ptr<OpenWorkspace> closing = std::move(host().open);
    if (closing && closing->window)
        closing->window->hide();
    // The view model was given a raw pointer to the help window, so the workspace goes before
    // host() drops its share.
    closing.reset();
    host().helpWindow.reset();
    host().fileDialog = nullptr;
}

QQuickWindow* ResearchWorkspaceWindow::window()
{
    return host().open ? host().open->window.get() : nullptr;
}

void ResearchWorkspaceWindow::open(ResearchStore& store, std::vector<ResearchStore::AttachmentSource> attachments,
                                   std::optional<QUuid> passageID)
{
    // An open workspace keeps the store and attachments it was built with. Without a passage the
    // pending focus stays as it is.
    if (OpenWorkspace* open = host().open.get(); open && open->window) {
        if (passageID)
            open->viewModel->setPendingFocusEvidenceID(passageID);
        open->window->show();
        open->window->raise();
        open->window->requestActivate();
        return;
    }
    auto open = std::make_unique<OpenWorkspace>();
    ResearchWorkspaceViewModel::Environment environment;
    environment.store = &store;
    environment.attachments = std::move(attachments);
    environment.initialEvidenceID = passageID;
    // These addresses stay valid when `open` moves into host(): only the pointer moves, not the
    // heap object.
    environment.openPanel = &open->panel;
    environment.savePanel = &open->panel;
    environment.originalOpener = &open->opener;
    environment.helpWindow = host().helpWindow.get();
    open->viewModel = std::make_unique<ResearchWorkspaceViewModel>(std::move(environment));
    ResearchWorkspaceViewModel* viewModel = open->viewModel.get();
    // The handler holds the store by reference, so the store must outlive the workspace.
    open->panel.setUnavailableHandler([&store] {
        store.setErrorMessage(localized(QStringLiteral("The file chooser could not be opened on this desktop.")));
    });
    QObject::connect(&open->panel, &FileResearchOpenPanel::openRequested, &open->panel, [panel = &open->panel] {
        if (host().fileDialog)
            host().fileDialog(*panel);
        else
            panel->unavailable();
    });

    open->engine = std::make_unique<QQmlEngine>();
    ResearchViewModule::prepareEngine(*open->engine);
    QQmlComponent component(open->engine.get(),
                            QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Research/qml/ResearchWorkspaceWindow.qml")));
    // Passed as an initial property so that the view's bindings find the view model when they are
    // first evaluated.
    QObject* created = component.createWithInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}});
    auto* window = qobject_cast<QQuickWindow*>(created);
    // `created` is null when the QML failed to load, and some other object when its root is not a
    // window. Deleting null does nothing, and `open` takes the half-built workspace with it,
    // leaving host() untouched.
    if (!window) {
        QuillmarshLog::app.error(QStringLiteral("The research workspace could not be shown: %1")
                                     .arg(component.errorString()));
        delete created;
        return;
    }
    open->window.reset(window);
    window->setTransientParent(mainWindow());
    QObject::connect(viewModel, &ResearchWorkspaceViewModel::closeRequested, window, [] { closeOpenWorkspace(); });
    // `open` is empty from here on; the raw pointers `window` and `viewModel` serve the remaining
    // calls.
    host().open = std::move(open);
    window->show();
    window->requestActivate();
    viewModel->loadOnAppear();
}

} // namespace qm
