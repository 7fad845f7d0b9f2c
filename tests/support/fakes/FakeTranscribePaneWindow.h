// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/TranscribePaneWindow.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// A window whose fields the test sets; the actions are recorded.
class FakeTranscribePaneWindow final : public TranscribePaneWindow, public CallRecorder {
public:
    explicit FakeTranscribePaneWindow(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("window", journal)
    {
    }

    QString urlInput() const override { return url; }
    void setUrlInput(const QString& text) override
    {
        url = text;
        emit urlInputChanged();
    }
    void submitLink() override { record("submitLink"); }
    void downloadLink() override { record("downloadLink"); }
    void chooseFilesToTranscribe() override { record("chooseFilesToTranscribe"); }
    bool showFormatPicker() const override { return pickerShown; }
    void setShowFormatPicker(bool shown) override
    {
        pickerShown = shown;
        emit formatPickerChanged();
    }
    QList<MediaDownloader::VideoFormat> downloadFormats() const override { return formats; }
    std::optional<QUrl> pendingDownloadURL() const override { return pendingLink; }
    void showLibrary() override { record("showLibrary"); }
    void openLibraryItem(const QUuid& id) override { record("openLibraryItem " + id.toString(QUuid::WithoutBraces)); }

    QString url;
    bool pickerShown = false;
    QList<MediaDownloader::VideoFormat> formats;
    std::optional<QUrl> pendingLink;
};

} // namespace qm::test
