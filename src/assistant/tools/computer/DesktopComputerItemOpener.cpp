// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's opener. Both services belong to the main thread, so a call
// from the agent's worker is posted there; whether the desktop reports
// success is not looked at.
#include "assistant/tools/computer/ComputerItemOpener.h"

#include "base/MainThread.h"
#include "platform/FileManager.h"

#include <QDesktopServices>
#include <QUrl>

namespace qm {
namespace {

class DesktopComputerItemOpener final : public ComputerItemOpener {
public:
    void open(const QString& path) override
    {
        postToMainThread([path] { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); });
    }
    void reveal(const QString& path) override
    {
        postToMainThread([path] { FileManager::desktop().revealFile(path); });
    }
};

} // namespace

ComputerItemOpener& ComputerItemOpener::desktop()
{
    static DesktopComputerItemOpener opener;
    return opener;
}

} // namespace qm
