// SPDX-License-Identifier: GPL-3.0-or-later
// The link field's two actions: transcribe what it holds, or offer the
// formats of the video behind it for saving. Problems are shown in the
// transcription service's status line or the video download's, never in alerts.
#include "MainWindowModel.h"

#include "LinkFieldTarget.h"
#include "core/Localization.h"
#include "services/media/ChannelListing.h"
#include "services/media/VideoDownloadController.h"
#include "services/transcription/TranscriptionStatus.h"

#include <QPointer>

namespace qm {

void MainWindowModel::submitLink()
{
    const QString trimmed = m_urlInput.trimmed();
    if (trimmed.isEmpty())
        return;
    const LinkFieldTarget target = LinkFieldTarget::of(trimmed);
    if (target.kind == LinkFieldTarget::Kind::none) {
        refuseLink(QStringLiteral("That does not look like a link — paste a full URL such as https://…"));
        return;
    }
    setUrlInput(trimmed);
    if (target.kind == LinkFieldTarget::Kind::localFile) {
        emit transcribeFileRequested(target.url);
        return;
    }
    if (MediaDownloader::isChannelLink(target.url)) {
        m_channel->list(target.url);
        return;
    }
    setPendingRemoteURL(target.url);
    setShowJobSheet(true);
}

void MainWindowModel::downloadLink()
{
    const QString trimmed = m_urlInput.trimmed();
    if (trimmed.isEmpty())
        return;
    const LinkFieldTarget target = LinkFieldTarget::of(trimmed);
    if (target.kind != LinkFieldTarget::Kind::webLink) {
        refuseLink(QStringLiteral("That does not look like a video link — paste a full URL such as https://…"));
        return;
    }
    setUrlInput(trimmed);
    // A probe would be refused and must not touch the running download's status line.
    if (m_env.videoDownload->isWorking()) {
        refuseLink(QStringLiteral("A download is already running."));
        return;
    }
    QPointer<MainWindowModel> self(this);
    m_env.videoDownload->probeFormats(
        target.url, [self, url = target.url](VideoDownloadOutcome outcome,
                                             const QList<MediaDownloader::VideoFormat>& formats) {
            if (self)
                self->formatsProbed(url, outcome, formats);
        });
}

void MainWindowModel::formatsProbed(const QUrl& url, VideoDownloadOutcome outcome,
                                    const QList<MediaDownloader::VideoFormat>& formats)
{
    if (outcome == VideoDownloadOutcome::busy) {
        refuseLink(QStringLiteral("A download is already running."));
        return;
    }
    if (outcome == VideoDownloadOutcome::cancelled)
        return;
    if (!formats.isEmpty()) {
        setDownloadFormats(formats);
        setPendingDownloadURL(url);
        setShowFormatPicker(true);
        return;
    }
    // A failed probe has already said why.
    if (!m_env.videoDownload->isError())
        m_env.videoDownload->showLinkProblem(localized(QStringLiteral("Could not read that link — check the URL or try again.")));
}

void MainWindowModel::refuseLink(const QString& key)
{
    m_env.transcription->setProgressNote(localized(key));
    m_env.transcription->setLastJobFailed(true);
}

} // namespace qm
