// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/WindowTranscribePane.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/LinkFieldFlow.h"
#include "app/view/mainwindow/WindowNavigation.h"
#include "app/view/mainwindow/WindowJobs.h"

namespace qm {

// Connects the transcribe pane to the main window: link text, submitting, downloading and the
// format picker go to the window's link field, choosing files goes to its jobs, and showing the
// library goes to its navigation. Values are read from the window on each call, so the pane and
// the window cannot drift apart.
WindowTranscribePane::WindowTranscribePane(MainWindowModel& window, QObject* parent)
    : TranscribePaneWindow(parent)
    , m_window(window)
{
    connect(m_window.linkField(), &LinkFieldFlow::urlInputChanged, this, &TranscribePaneWindow::urlInputChanged);
    connect(m_window.linkField(), &LinkFieldFlow::showFormatPickerChanged, this,
            &TranscribePaneWindow::formatPickerChanged);
}

QString WindowTranscribePane::urlInput() const { return m_window.linkField()->urlInput(); }
// Emits nothing itself; the pane hears of new text through the link field's signal, connected in
// the constructor.
void WindowTranscribePane::setUrlInput(const QString& text) { m_window.linkField()->setUrlInput(text); }
void WindowTranscribePane::submitLink() { m_window.linkField()->submit(); }
void WindowTranscribePane::downloadLink() { m_window.linkField()->download(); }
void WindowTranscribePane::chooseFilesToTranscribe() { m_window.jobs()->presentOpenPanel(); }
bool WindowTranscribePane::showFormatPicker() const { return m_window.linkField()->showFormatPicker(); }
void WindowTranscribePane::setShowFormatPicker(bool shown) { m_window.linkField()->setShowFormatPicker(shown); }

QList<MediaDownloader::VideoFormat> WindowTranscribePane::downloadFormats() const
{
    return m_window.linkField()->downloadFormats();
}

std::optional<QUrl> WindowTranscribePane::pendingDownloadURL() const
{
    return m_window.linkField()->pendingDownloadURL();
}

void WindowTranscribePane::showLibrary()
{
    m_window.navigation()->setSelectedNav(QuillmarshNav::library);
}

void WindowTranscribePane::openLibraryItem(const QUuid& id)
{
    // The selection comes first, so that it is already set when the switch to the library takes
    // effect.
    m_window.navigation()->setHistoryInitialSelection(id);
    m_window.navigation()->setSelectedNav(QuillmarshNav::library);
}

} // namespace qm
