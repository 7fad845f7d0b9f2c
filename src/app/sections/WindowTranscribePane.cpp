// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/WindowTranscribePane.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/WindowJobs.h"

namespace qm {

WindowTranscribePane::WindowTranscribePane(MainWindowModel& window, QObject* parent)
    : TranscribePaneWindow(parent)
    , m_window(window)
{
    connect(&m_window, &MainWindowModel::urlInputChanged, this, &TranscribePaneWindow::urlInputChanged);
    connect(&m_window, &MainWindowModel::showFormatPickerChanged, this, &TranscribePaneWindow::formatPickerChanged);
}

QString WindowTranscribePane::urlInput() const { return m_window.urlInput(); }
void WindowTranscribePane::setUrlInput(const QString& text) { m_window.setUrlInput(text); }
void WindowTranscribePane::submitLink() { m_window.submitLink(); }
void WindowTranscribePane::downloadLink() { m_window.downloadLink(); }
void WindowTranscribePane::chooseFilesToTranscribe() { m_window.jobs()->presentOpenPanel(); }
bool WindowTranscribePane::showFormatPicker() const { return m_window.showFormatPicker(); }
void WindowTranscribePane::setShowFormatPicker(bool shown) { m_window.setShowFormatPicker(shown); }

QList<MediaDownloader::VideoFormat> WindowTranscribePane::downloadFormats() const
{
    return m_window.downloadFormats();
}

std::optional<QUrl> WindowTranscribePane::pendingDownloadURL() const
{
    return m_window.pendingDownloadURL();
}

void WindowTranscribePane::showLibrary()
{
    m_window.setSelectedNav(QuillmarshNav::library);
}

void WindowTranscribePane::openLibraryItem(const QUuid& id)
{
    m_window.setHistoryInitialSelection(id);
    m_window.setSelectedNav(QuillmarshNav::library);
}

} // namespace qm
