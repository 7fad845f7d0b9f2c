// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/VideoFormat.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace qm {

// What the transcribe pane reads and calls of the main window: the link
// field's text, the format picker's staged choice, the window's chooser and
// link actions, and its navigation. The pane keeps none of this itself, so a
// section reopens as it was left. Change signals follow every change of the
// window's fields. Main thread only.
class TranscribePaneWindow : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~TranscribePaneWindow() override = default;

    // The link field's text.
    virtual QString urlInput() const = 0;
    virtual void setUrlInput(const QString& text) = 0;
    // Turns the link field into a job (or refuses it through the service's note).
    virtual void submitLink() = 0;
    // Probes the link's formats; the window presents the picker when some exist.
    virtual void downloadLink() = 0;
    // The window's open panel for files and folders.
    virtual void chooseFilesToTranscribe() = 0;

    // The format picker: whether it is presented, what it lists, and the link
    // it was filled for (none once the window dropped it).
    virtual bool showFormatPicker() const = 0;
    virtual void setShowFormatPicker(bool shown) = 0;
    virtual QList<MediaDownloader::VideoFormat> downloadFormats() const = 0;
    virtual std::optional<QUrl> pendingDownloadURL() const = 0;

    // Opens the library section.
    virtual void showLibrary() = 0;
    // Opens the library section on one transcript.
    virtual void openLibraryItem(const QUuid& id) = 0;

signals:
    void urlInputChanged();
    void formatPickerChanged();
};

} // namespace qm
