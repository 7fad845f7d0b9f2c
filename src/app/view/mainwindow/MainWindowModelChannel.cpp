// SPDX-License-Identifier: GPL-3.0-or-later
// A channel, playlist or feed pasted into the link field: listed on a worker,
// then offered in the channel confirmation, whose answer starts the batch.
// The listing keeps a flag of the window's own: the transcription service's
// busy state belongs to its jobs, and a listing must not end one's "busy".
#include "MainWindowModel.h"

#include "JobTelemetry.h"

#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/ChannelSubscriptionsControl.h"
#include "core/roles/ProductHealthControl.h"
#include "core/settings/SettingsKeys.h"
#include "library/TelemetryFailureCategory.h"
#include "library/UsageTelemetry.h"
#include "services/sources/ChannelBatchController.h"
#include "services/media/MediaDownloader.h"
#include "services/transcription/FileRunErrorText.h"
#include "services/transcription/TranscriptionStatus.h"

#include <QPointer>

#include <thread>

namespace qm {

namespace {

// The most items a listing for a channel batch takes.
constexpr int channelListingLimit = 500;

// Adapts the three-argument downloader call to the two arguments a ChannelLister takes, filling in
// the item limit. It is the lister used when none was set.
MediaDownloader::ChannelMetadata listWithDownloader(const QUrl& url, std::stop_token token)
{
    return MediaDownloader::listChannel(url, channelListingLimit, std::move(token));
}

} // namespace

void MainWindowModel::setChannelLister(ChannelLister lister)
{
    m_channelLister = std::move(lister);
}

// Starts one listing and returns at once. The blocking call runs on a detached worker, and
// everything that touches the window or the services is posted back to the main thread. Listings
// may overlap, which is why they are counted rather than flagged.
void MainWindowModel::listChannel(const QUrl& url)
{
    // Emptied first, so that a code left by an earlier failure is not recorded as the cause of
    // this one.
    UsageTelemetry::FailureBox::shared().clear();
    m_env.transcription->setProgressNote(localized(QStringLiteral("Fetching channel listing…")));
    changeChannelListings(+1);
    // Chosen on the main thread and moved into the worker, which therefore never reads the member.
    // A lister set later affects only later listings.
    ChannelLister lister = m_channelLister ? m_channelLister : ChannelLister(listWithDownloader);
    QPointer<MainWindowModel> self(this);
    // The window's destruction stops the listing; its result then finds no window.
    std::thread([self, lister = std::move(lister), url, token = m_workStop.get_token()] {
        // Exactly one of these two is filled: the listing on return, the exception on a throw.
        std::optional<MediaDownloader::ChannelMetadata> listing;
        std::exception_ptr failure;
        try {
            listing = lister(url, token);
        } catch (...) {
            // An exception leaving a thread's function would end the process, so it is carried to
            // the main thread as a value.
            failure = std::current_exception();
        }
        postToMainThread([self, url, listing = std::move(listing), failure] {
            // Tested here and not on the worker: the window lives on the main thread, so it cannot
            // be destroyed between this test and the calls below.
            if (!self)
                return;
            if (listing)
                self->channelListed(url, *listing);
            else
                self->channelListingFailed(failure);
            // Counted down after the outcome is applied, so the window still reads as listing
            // until the confirmation or the error is in place.
            self->changeChannelListings(-1);
        });
    }).detach();
}

void MainWindowModel::channelListed(const QUrl& url, const MediaDownloader::ChannelMetadata& listing)
{
    m_env.transcription->setProgressNote(QString());
    // The listing and its link are stored before the confirmation is shown, because its texts and
    // its answer read them.
    setPendingChannelMetadata(listing);
    setPendingSubscribeURL(url);
    setShowChannelConfirm(true);
}

void MainWindowModel::channelListingFailed(const std::exception_ptr& error)
{
    // The downloader's own code is more precise than the error's category.
    const QString code = UsageTelemetry::FailureBox::shared().take().value_or(telemetryFailureCategory(error));
    if (m_env.productHealth)
        m_env.productHealth->recordTelemetryEvent(QStringLiteral("job.transcribe.failed"), {},
                                                  jobTelemetryTags(QStringLiteral("url"), code));
    const QString description = failureText(error);
    QuillmarshLog::transcribe.error(QStringLiteral("Channel enumeration failed: ") + description);
    // The log gets the raw description, while the status line gets a user-facing message made from
    // it, with the general sentence as fallback.
    m_env.transcription->setProgressNote(userFacingErrorMessage(
        description, QStringLiteral("The link could not be processed. Check the address and try again.")));
    m_env.transcription->setLastJobFailed(true);
}

// Signals only when the answer of isListingChannel() changes, not on each count. Two overlapping
// listings take the count through 0, 1, 2, 1, 0, and the steps between 1 and 2 stay silent.
void MainWindowModel::changeChannelListings(int by)
{
    const bool wasListing = isListingChannel();
    m_channelListings += by;
    if (isListingChannel() != wasListing)
        emit isListingChannelChanged();
}

QMap<QString, QString> MainWindowModel::jobTelemetryTags(const QString& source,
                                                         const std::optional<QString>& code) const
{
    return JobTelemetry(m_env.productHealth, *m_env.transcription, defaults(), *m_env.clock).tags(source, code);
}

QString MainWindowModel::channelConfirmTitle() const
{
    if (!m_pendingChannelMetadata)
        return {};
    // With 12 videos and the title Talks, the English text reads: Transcribe 12 videos from
    // “Talks”?
    return formatPlaceholders(localized(QStringLiteral("Transcribe %d videos from “%@”?")),
                              {QString::number(m_pendingChannelMetadata->videos.size()),
                               m_pendingChannelMetadata->title});
}

QString MainWindowModel::channelConfirmMessage() const
{
    const QString title = m_pendingChannelMetadata ? m_pendingChannelMetadata->title : QString();
    const QString batch = formatPlaceholders(
        localized(QStringLiteral("Quillmarsh will download and transcribe each video in order. They'll be grouped in "
                                 "the Library as a folder named “%@”. Allow roughly 1–2 minutes per 10-minute video "
                                 "on Apple Silicon. You can stop the batch at any time.")),
        {title});
    return batch + QStringLiteral("\n\n")
           + localized(QStringLiteral("The channel is also added to Settings → Automation → Channel subscriptions, so "
                                      "new episodes can be picked up with «Check for new»."));
}

QString MainWindowModel::channelConfirmActionTitle() const
{
    const qsizetype count = m_pendingChannelMetadata ? m_pendingChannelMetadata->videos.size() : 0;
    return formatPlaceholders(localized(QStringLiteral("Transcribe all %d")), {QString::number(count)});
}

void MainWindowModel::confirmChannel()
{
    setShowChannelConfirm(false);
    if (!m_pendingChannelMetadata)
        return;
    // A copy, so the title used for the subscription below does not depend on the pending listing
    // staying unchanged while the batch starts.
    const MediaDownloader::ChannelMetadata listing = *m_pendingChannelMetadata;
    // The batch reports its own progress, results and failures.
    m_env.channelBatch->start(listing, {});
    // The subscribe link stays: a later listing of the same channel replaces it.
    if (m_pendingSubscribeURL && m_env.channelSubscriptions)
        m_env.channelSubscriptions->addSubscription(listing.title, *m_pendingSubscribeURL);
    setPendingChannelMetadata(std::nullopt);
}

// The subscribe link is left in place here too. It has no effect alone, since confirmChannel()
// returns early without a pending listing.
void MainWindowModel::cancelChannel()
{
    setShowChannelConfirm(false);
    setPendingChannelMetadata(std::nullopt);
}

} // namespace qm
