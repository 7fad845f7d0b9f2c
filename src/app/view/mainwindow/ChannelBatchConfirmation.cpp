// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChannelBatchConfirmation.h"

#include "JobTelemetry.h"
#include "MainWindowEnvironment.h"

#include "base/RequiredCollaborator.h"
#include "base/ThreadContract.h"
#include "base/WorkPool.h"
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/roles/ChannelSubscriptionsControl.h"
#include "core/roles/ProductHealthControl.h"
#include "library/TelemetryFailureCategory.h"
#include "library/UsageTelemetry.h"
#include "platform/UserDefaults.h"
#include "services/media/MediaDownloader.h"
#include "services/sources/ChannelBatchController.h"
#include "services/transcription/FileRunErrorText.h"
#include "services/transcription/LinkFailureText.h"
#include "services/transcription/TranscriptionStatus.h"
#include "ui/InterfaceLanguage.h"


namespace qm {

namespace {

// The most items a listing for a channel batch takes.
constexpr int channelListingLimit = 500;

// Used when setLister has supplied no lister. It runs on a pool worker and hands the token on, so
// a stop request can reach the listing.
MediaDownloader::ChannelMetadata listWithDownloader(const QUrl& url, std::stop_token token)
{
    return MediaDownloader::listChannel(url, channelListingLimit, std::move(token));
}

} // namespace

ChannelBatchConfirmation::ChannelBatchConfirmation(const MainWindowEnvironment& environment, QObject* parent)
    : QObject(parent), m_env(environment)
{
    QM_EXPECT_MAIN_THREAD();
    InterfaceLanguage::followChanges(this, &ChannelBatchConfirmation::textsChanged);
    // Title, message and action title are all built from the pending listing but notify through
    // textsChanged, so a new listing has to raise that signal too.
    connect(this, &ChannelBatchConfirmation::pendingMetadataChanged, this, &ChannelBatchConfirmation::textsChanged);
}

ChannelBatchConfirmation::~ChannelBatchConfirmation()
{
    // Listings still running end at their next check; their results find nothing.
    m_stop.request_stop();
}

// Starts one listing and returns at once. The worker's outcome comes back to listed, which opens
// the confirmation, or to listingFailed, which fills the status line. Several listings may run at
// the same time; the last to finish successfully supplies the pending one.
void ChannelBatchConfirmation::list(const QUrl& url)
{
    QM_EXPECT_MAIN_THREAD();
    // Emptied first, so that the code listingFailed takes later is not one left by earlier work.
    if (m_env.failures)
        m_env.failures->clear();
    m_env.transcription->setProgressNote(localized(QStringLiteral("Fetching channel listing…")));
    // Counted before the work starts, so isListing is already true when this returns; the result
    // handler takes the count back.
    changeListings(+1);
    // Copied on the main thread, so the worker never reads m_lister and a later setLister affects
    // only later listings.
    ChannelLister lister = m_lister ? m_lister : ChannelLister(listWithDownloader);
    WorkPool& pool = requiredCollaborator(m_env.work, "ChannelBatchConfirmation", "work");
    // The work part captures copies and no this, because the object may be destroyed while it
    // runs. Only the result part, for which this is passed as context, touches members.
    pool.start(
        this,
        [lister = std::move(lister), url, gone = m_stop.get_token()](std::stop_token drained) {
            // Stopped when this object goes or the pool drains, whichever comes first.
            std::stop_source either;
            // The lister takes a single token, so both stop sources are joined into one. A stop
            // callback built on an already stopped token fires at once, so work that starts late
            // is stopped too. The source is declared before the callbacks because they refer to it
            // and must be destroyed first.
            const std::stop_callback ownerGone(gone, [&either] { either.request_stop(); });
            const std::stop_callback draining(drained, [&either] { either.request_stop(); });
            Listed outcome;
            try {
                outcome.listing = lister(url, either.get_token());
            } catch (...) {
                // The exception is carried to the main thread as a value, since the telemetry and
                // the status line are handled there. An outcome thus holds either a listing or a
                // failure.
                outcome.failure = std::current_exception();
            }
            return outcome;
        },
        [this, url](const Listed& outcome) {
            if (outcome.listing)
                listed(url, *outcome.listing);
            else
                listingFailed(outcome.failure);
            // Comes last and on both outcomes: isListing falls only after the result has been
            // handled, and a skipped call would leave it true for good.
            changeListings(-1);
        });
}

void ChannelBatchConfirmation::listed(const QUrl& url, const MediaDownloader::ChannelMetadata& listing)
{
    m_env.transcription->setProgressNote(QString());
    // The listing and its link are set before the confirmation is shown, so it opens with its
    // texts ready and confirm finds both.
    setPendingMetadata(listing);
    setPendingSubscribeURL(url);
    setShowConfirm(true);
}

void ChannelBatchConfirmation::listingFailed(const std::exception_ptr& error)
{
    // The downloader's own code is more precise than the error's category.
    const std::optional<QString> stored = m_env.failures ? m_env.failures->take() : std::nullopt;
    const QString code = stored.value_or(telemetryFailureCategory(error));
    if (m_env.productHealth)
        m_env.productHealth->recordTelemetryEvent(QStringLiteral("job.transcribe.failed"), {}, telemetryTags(code));
    const QString description = failureText(error);
    QuillmarshLog::transcribe.error(QStringLiteral("Channel enumeration failed: ") + description);
    // The log gets the plain description, while the status line gets the message and cause that
    // linkFailure makes of it.
    const CausedFailure shown = linkFailure(error, description);
    m_env.transcription->change([&](TranscriptionState& s) { s.setFailure(shown.message, shown.cause); });
}

void ChannelBatchConfirmation::changeListings(int by)
{
    // Signals only when the answer flips. With two overlapping listings the count goes 0, 1, 2, 1,
    // 0, and only the first and the last step emit.
    const bool wasListing = isListing();
    m_listings += by;
    if (isListing() != wasListing)
        emit isListingChanged();
}

QMap<QString, QString> ChannelBatchConfirmation::telemetryTags(const std::optional<QString>& code) const
{
    return JobTelemetry(m_env.productHealth, *m_env.transcription, m_env.requiredDefaults(), m_env.requiredClock())
        .tags(QStringLiteral("url"), code);
}

QString ChannelBatchConfirmation::title() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_pendingMetadata)
        return {};
    // The count is used twice, to look up the text and to fill it, and the values follow the
    // placeholders' order. For 12 videos from “Talks” the English text reads: Transcribe 12 videos
    // from “Talks”?
    const qint64 count = m_pendingMetadata->videos.size();
    return formatPlaceholders(localizedCount(QStringLiteral("Transcribe %d videos from “%@”?"), count),
                              {QString::number(count), m_pendingMetadata->title});
}

QString ChannelBatchConfirmation::message() const
{
    QM_EXPECT_MAIN_THREAD();
    // Unlike title, this and actionTitle return a full text even without a pending listing, with
    // an empty folder name here and a count of 0 there.
    const QString title = m_pendingMetadata ? m_pendingMetadata->title : QString();
    const QString batch = formatPlaceholders(
        // No time per video: it depends on this computer and the engine, and no
        // figure has been measured for them.
        localized(QStringLiteral("Quillmarsh will download and transcribe each video in order. They'll be grouped in "
                                 "the Library as a folder named “%@”. You can stop the batch at any time.")),
        {title});
    return batch + QStringLiteral("\n\n")
           + localized(QStringLiteral("The channel is also added to Settings → Automation → Channel subscriptions, so "
                                      "new episodes can be picked up with «Check for new»."));
}

QString ChannelBatchConfirmation::actionTitle() const
{
    QM_EXPECT_MAIN_THREAD();
    const qsizetype count = m_pendingMetadata ? m_pendingMetadata->videos.size() : 0;
    return formatPlaceholders(localized(QStringLiteral("Transcribe all %d")), {QString::number(count)});
}

void ChannelBatchConfirmation::confirm()
{
    QM_EXPECT_MAIN_THREAD();
    // Closes the confirmation even when nothing is pending; in that case nothing else happens.
    setShowConfirm(false);
    if (!m_pendingMetadata)
        return;
    // A copy, because the calls below may lead to code that replaces or clears the pending listing
    // while it is still needed.
    const MediaDownloader::ChannelMetadata listing = *m_pendingMetadata;
    // The batch reports its own progress, results and failures.
    m_env.channelBatch->start(listing, {});
    // The subscribe link stays: a later listing of the same channel replaces it.
    if (m_pendingSubscribeURL && m_env.channelSubscriptions)
        m_env.channelSubscriptions->addSubscription(listing.title, *m_pendingSubscribeURL);
    // With the listing gone, a second confirm starts no second batch.
    setPendingMetadata(std::nullopt);
}

void ChannelBatchConfirmation::cancel()
{
    QM_EXPECT_MAIN_THREAD();
    // The subscribe link is left as it was; confirm does nothing without a listing, so the link
    // alone leads to no subscription.
    setShowConfirm(false);
    setPendingMetadata(std::nullopt);
}

void ChannelBatchConfirmation::setPendingMetadata(const std::optional<MediaDownloader::ChannelMetadata>& value)
{
    QM_EXPECT_MAIN_THREAD();
    // Setting an equal listing again emits nothing, which also spares the views the textsChanged
    // that follows this signal.
    if (m_pendingMetadata == value)
        return;
    m_pendingMetadata = value;
    emit pendingMetadataChanged();
}

void ChannelBatchConfirmation::setShowConfirm(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    // The view can write this property too. Closing the confirmation that way changes only the
    // flag; the pending listing stays until confirm, cancel or the next listing.
    if (m_showConfirm == value)
        return;
    m_showConfirm = value;
    emit showConfirmChanged();
}

void ChannelBatchConfirmation::setPendingSubscribeURL(const std::optional<QUrl>& value)
{
    QM_EXPECT_MAIN_THREAD();
    // An absent link and an empty one differ here, although pendingSubscribeURLForView gives the
    // view an empty URL for both.
    if (m_pendingSubscribeURL == value)
        return;
    m_pendingSubscribeURL = value;
    emit pendingSubscribeURLChanged();
}

} // namespace qm
