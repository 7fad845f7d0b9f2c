// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkFieldFlow.h"

#include "ChannelBatchConfirmation.h"
#include "LinkFieldTarget.h"
#include "MainWindowEnvironment.h"
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "services/media/ChannelListing.h"
#include "services/media/helper/HelperHosts.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/VideoDownloadController.h"
#include "services/transcription/TranscriptionStatus.h"

#include <QPointer>

namespace qm {

// Turns the text of the link field into work: `submit` sorts it and emits a signal or starts a
// channel listing, while `download` starts a format probe whose answer arrives in `formatsProbed`.
// Both trim the text and classify it with `LinkFieldTarget::of` before acting. Refusals go through
// `refuse` to the transcription status. A probe that finds formats fills the list and the link,
// then opens the picker.
LinkFieldFlow::LinkFieldFlow(const MainWindowEnvironment& environment, ChannelBatchConfirmation& channel,
                             QObject* parent)
    : QObject(parent), m_env(environment), m_channel(channel)
{
}

void LinkFieldFlow::submit()
{
    const QString trimmed = m_urlInput.trimmed();
    if (trimmed.isEmpty())
        return;
    const LinkFieldTarget target = LinkFieldTarget::of(trimmed);
    if (target.kind == LinkFieldTarget::Kind::none) {
        refuse(QStringLiteral("That does not look like a link — paste a full URL such as https://…"));
        return;
    }
    // Written back only once the text has proved to be a target, so text that is no link stays in
    // the field just as it was typed.
    setUrlInput(trimmed);
    if (target.kind == LinkFieldTarget::Kind::localFile) {
        emit localFileSubmitted(target.url);
        return;
    }
    // Tested before the helper check below, so a channel link goes to the listing and never meets
    // that refusal.
    if (MediaDownloader::isChannelLink(target.url)) {
        m_channel.list(target.url);
        return;
    }
    // A video site's link needs the download helper: a build without one
    // says so at once, not after the job sheet's questions.
    if (MediaDownloader::isHelperHost(target.url.host().toLower()) && !MediaDownloader::helperPin().isSet()) {
        refuse(failureCauseKey(FailureCause::noHelperPin));
        return;
    }
    emit webLinkSubmitted(target.url);
}

void LinkFieldFlow::download()
{
    const QString trimmed = m_urlInput.trimmed();
    if (trimmed.isEmpty())
        return;
    const LinkFieldTarget target = LinkFieldTarget::of(trimmed);
    // A local file, which `submit` accepts, is refused here too, since only a web link can be
    // probed for formats.
    if (target.kind != LinkFieldTarget::Kind::webLink) {
        refuse(QStringLiteral("That does not look like a video link — paste a full URL such as https://…"));
        return;
    }
    setUrlInput(trimmed);
    // A probe would be refused and must not touch the running download's status line.
    if (m_env.videoDownload->isWorking()) {
        refuse(QStringLiteral("A download is already running."));
        return;
    }
    // The answer may come after this object is gone; the guarded pointer is then null and the
    // answer is dropped. The URL is captured by value, so the answer stays tied to the probed link
    // even if the field's text has changed since.
    QPointer<LinkFieldFlow> self(this);
    m_env.videoDownload->probeFormats(
        target.url, [self, url = target.url](VideoDownloadOutcome outcome,
                                             const QList<MediaDownloader::VideoFormat>& formats) {
            if (self)
                self->formatsProbed(url, outcome, formats);
        });
}

void LinkFieldFlow::formatsProbed(const QUrl& url, VideoDownloadOutcome outcome,
                                  const QList<MediaDownloader::VideoFormat>& formats)
{
    // The controller can answer busy by itself, and that gets the same words as the check in
    // `download`.
    if (outcome == VideoDownloadOutcome::busy) {
        refuse(QStringLiteral("A download is already running."));
        return;
    }
    if (outcome == VideoDownloadOutcome::cancelled)
        return;
    if (!formats.isEmpty()) {
        // The formats and the link are set before the picker is shown, so a view reacting to
        // `showFormatPickerChanged` finds both in place.
        setDownloadFormats(formats);
        setPendingDownloadURL(url);
        setShowFormatPicker(true);
        return;
    }
    // A failed probe has already said why.
    if (!m_env.videoDownload->isError())
        m_env.videoDownload->showLinkProblem(localized(QStringLiteral("Could not read that link — check the URL or try again.")));
}

// Takes an untranslated key and looks it up here, so callers must not pass text that is already
// localized.
void LinkFieldFlow::refuse(const QString& key)
{
    m_env.transcription->setProgressNote(localized(key));
    m_env.transcription->setLastJobFailed(true);
}

// An equal value emits nothing, which keeps a two-way binding with the field from looping; writing
// back text that needed no trimming is silent too.
void LinkFieldFlow::setUrlInput(const QString& value)
{
    if (m_urlInput == value)
        return;
    m_urlInput = value;
    emit urlInputChanged();
}

void LinkFieldFlow::setDownloadFormats(const QList<MediaDownloader::VideoFormat>& value)
{
    if (m_downloadFormats == value)
        return;
    m_downloadFormats = value;
    emit downloadFormatsChanged();
}

void LinkFieldFlow::setShowFormatPicker(bool value)
{
    if (m_showFormatPicker == value)
        return;
    m_showFormatPicker = value;
    emit showFormatPickerChanged();
}

void LinkFieldFlow::setPendingDownloadURL(const std::optional<QUrl>& value)
{
    // An unset link and one holding an empty URL count as different here, although
    // `pendingDownloadURLForView` returns an empty URL for both.
    if (m_pendingDownloadURL == value)
        return;
    m_pendingDownloadURL = value;
    emit pendingDownloadURLChanged();
}

} // namespace qm
