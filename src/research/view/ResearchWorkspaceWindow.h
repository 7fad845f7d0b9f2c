// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/store/ResearchStore.h"

#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQmlEngine;
class QQuickWindow;
class QWindow;

namespace qm {

class DesktopResearchOriginalOpener;
class FileResearchOpenPanel;
class HelpWindowControl;
class ResearchWorkspaceViewModel;

// The research workspace as a top-level window of its own, transient for the
// main window, at least 820 × 600 and opened at 1040 × 760. Opening it while
// it is up raises it and hands over the new passage to show. It closes only
// once pending passage notes are saved; its view state goes with it. Main
// thread only.
class ResearchWorkspaceWindow {
public:
    static constexpr int minimumWidth = 820;
    static constexpr int minimumHeight = 600;
    static constexpr int idealWidth = 1040;
    static constexpr int idealHeight = 760;

    // Opens (or raises) the workspace over `store` with the chat's attachments
    // and a passage to show first.
    static void open(ResearchStore& store, std::vector<ResearchStore::AttachmentSource> attachments = {},
                     std::optional<QUuid> passageID = std::nullopt);
    // Where "Contact support" goes; none: the row offers no support link.
    static void setHelpWindow(std::shared_ptr<HelpWindowControl> helpWindow);
    // Shows the file dialog that answers the panel's question (which documents
    // to import, which archive, where an export goes): the application's one
    // file dialog. None: a question is answered at once as unavailable, which
    // the workspace says.
    using FileDialog = std::function<void(FileResearchOpenPanel& panel)>;
    static void setFileDialog(FileDialog fileDialog);
    // The window on screen, none while closed.
    static QQuickWindow* window();
    // Closes the workspace at once and lets go of the help window and the
    // file dialog. The
    // application calls it as it goes away: what the workspace holds is
    // windows and engines, which must go before the application object does,
    // not with the process's statics after it.
    static void release();

    ResearchWorkspaceWindow() = delete;
};

} // namespace qm
