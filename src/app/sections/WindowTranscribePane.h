// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/TranscribePaneWindow.h"

namespace qm {

class MainWindowModel;

// The transcribe pane's window: the main window model's link field, format
// picker, open panel and navigation. Lives as long as the pane's view model.
class WindowTranscribePane final : public TranscribePaneWindow {
public:
    explicit WindowTranscribePane(MainWindowModel& window, QObject* parent = nullptr);

    QString urlInput() const override;
    void setUrlInput(const QString& text) override;
    void submitLink() override;
    void downloadLink() override;
    void chooseFilesToTranscribe() override;
    bool showFormatPicker() const override;
    void setShowFormatPicker(bool shown) override;
    QList<MediaDownloader::VideoFormat> downloadFormats() const override;
    std::optional<QUrl> pendingDownloadURL() const override;
    void showLibrary() override;
    void openLibraryItem(const QUuid& id) override;

private:
    MainWindowModel& m_window;
};

} // namespace qm
