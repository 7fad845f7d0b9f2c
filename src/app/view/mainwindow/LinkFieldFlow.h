// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/VideoDownloadOutcome.h"
#include "services/media/VideoFormat.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class ChannelBatchConfirmation;
struct MainWindowEnvironment;

// The window's link field and its two actions: transcribe what it holds, or
// offer the formats of the video behind it for saving in the format picker.
// Problems are shown in the transcription service's status line or the video
// download's, never in alerts. The window model owns it; the views read it
// as the window's `linkField`. Main thread only.
class LinkFieldFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window model")
    Q_PROPERTY(QString urlInput READ urlInput WRITE setUrlInput NOTIFY urlInputChanged)
    Q_PROPERTY(int downloadFormats READ downloadFormatsForView NOTIFY downloadFormatsChanged)
    Q_PROPERTY(bool showFormatPicker READ showFormatPicker WRITE setShowFormatPicker NOTIFY showFormatPickerChanged)
    Q_PROPERTY(QUrl pendingDownloadURL READ pendingDownloadURLForView NOTIFY pendingDownloadURLChanged)

public:
    // `environment` (the window's) and `channel` outlive this object.
    LinkFieldFlow(const MainWindowEnvironment& environment, ChannelBatchConfirmation& channel,
                  QObject* parent = nullptr);

    // Transcribes what the field holds: a local file at once (through
    // `localFileSubmitted`), a channel, playlist or feed after listing it and
    // asking, any other web link through the job setup sheet (through
    // `webLinkSubmitted`).
    Q_INVOKABLE void submit();
    // Probes the formats of the web link in the field and, once read, opens
    // the format picker on them.
    Q_INVOKABLE void download();

    // The text of the field.
    const QString& urlInput() const { return m_urlInput; }
    void setUrlInput(const QString& value);
    // The formats the picker offers.
    const QList<MediaDownloader::VideoFormat>& downloadFormats() const { return m_downloadFormats; }
    void setDownloadFormats(const QList<MediaDownloader::VideoFormat>& value);
    int downloadFormatsForView() const { return int(m_downloadFormats.size()); }
    // Presents the format picker.
    bool showFormatPicker() const { return m_showFormatPicker; }
    void setShowFormatPicker(bool value);
    // The link whose formats the picker offers.
    const std::optional<QUrl>& pendingDownloadURL() const { return m_pendingDownloadURL; }
    void setPendingDownloadURL(const std::optional<QUrl>& value);
    QUrl pendingDownloadURLForView() const { return m_pendingDownloadURL.value_or(QUrl()); }

signals:
    void urlInputChanged();
    void downloadFormatsChanged();
    void showFormatPickerChanged();
    void pendingDownloadURLChanged();
    // The field held a local file.
    void localFileSubmitted(const QUrl& url);
    // The field held a web link that is no collection: it waits in the job setup sheet.
    void webLinkSubmitted(const QUrl& url);

private:
    void formatsProbed(const QUrl& url, VideoDownloadOutcome outcome,
                       const QList<MediaDownloader::VideoFormat>& formats);
    void refuse(const QString& key);

    const MainWindowEnvironment& m_env;
    ChannelBatchConfirmation& m_channel;
    QString m_urlInput;
    QList<MediaDownloader::VideoFormat> m_downloadFormats;
    bool m_showFormatPicker = false;
    std::optional<QUrl> m_pendingDownloadURL;
};

} // namespace qm
