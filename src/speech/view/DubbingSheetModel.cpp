// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/view/DubbingSheetModel.h"

#include "platform/DesktopFileManager.h"
#include "speech/dubbing/DubbingService.h"

namespace qm {

namespace {

// Holds the current screen for a QML view: `open` builds it from the shared service, the file
// manager and two process-wide functions, and `close` gives it up for deletion. The two functions
// are read at each opening, so they have to be set before it; until then they are empty.
std::function<bool(const QString&)>& mediaExtensionTest()
{
    static std::function<bool(const QString&)> test;
    return test;
}

using MediaFileChooser = std::function<void(std::function<void(const QUrl&)>)>;

MediaFileChooser& mediaFileChooser()
{
    static MediaFileChooser chooser;
    return chooser;
}

} // namespace

DubbingSheetModel::DubbingSheetModel(QObject* parent) : QObject(parent) {}

DubbingSheetModel::~DubbingSheetModel() = default;

void DubbingSheetModel::setMediaExtensionTest(std::function<bool(const QString&)> test)
{
    mediaExtensionTest() = std::move(test);
}

void DubbingSheetModel::setMediaFileChooser(std::function<void(std::function<void(const QUrl&)> chosen)> chooser)
{
    mediaFileChooser() = std::move(chooser);
}

bool DubbingSheetModel::available() const
{
    return DubbingService::hasShared();
}

void DubbingSheetModel::open(const QString& path, const QString& language)
{
    if (!available())
        return;
    // Made at the first opening: a view that never opens the sheet needs no session bus.
    if (!m_files)
        m_files = std::make_unique<DesktopFileManager>();
    // The service and the file manager are passed as plain pointers. `m_files` is declared before
    // `m_viewModel` and so is destroyed after it.
    DubbingViewModel::Dependencies deps{&DubbingService::shared(), m_files.get(), mediaExtensionTest(),
                                        mediaFileChooser()};
    m_viewModel = std::make_unique<DubbingViewModel>(std::move(deps),
                                                     path.isEmpty() ? std::nullopt : std::optional<QString>(path));
    if (!language.isEmpty())
        m_viewModel->startFromLanguage(language);
    // The view model emits this itself, so `close` runs inside one of its own calls and must not
    // destroy it on the spot.
    connect(m_viewModel.get(), &DubbingViewModel::closeRequested, this, &DubbingSheetModel::close);
    emit viewModelChanged();
}

void DubbingSheetModel::close()
{
    if (!m_viewModel)
        return;
    // The old screen goes once the view has let go of it.
    m_viewModel.release()->deleteLater();
    // `m_viewModel` is already null here, so the view reads null while the old object still lives
    // until the event loop deletes it.
    emit viewModelChanged();
}

} // namespace qm
