// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/ChannelSubscriptionStore.h"

#include "base/AtomicFile.h"
#include "base/IsoDate.h"
#include "base/Json.h"
#include "base/JsonFields.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "services/media/CausedFailureOf.h"
#include "services/media/MediaDownloader.h"
#include "services/sources/ChannelBatchController.h"
#include "services/sources/OrderedJsonArray.h"
#include "services/sources/StoredList.h"

#include <QDir>
#include <QJsonArray>
#include <QPointer>
#include <QTimeZone>

namespace qm {

namespace {

constexpr int channelListingLimit = 500;
const QString fileName = QStringLiteral("subscriptions.json");

MediaDownloader::ChannelMetadata listWithDownloader(const QUrl& url, std::stop_token token)
{
    return MediaDownloader::listChannel(url, channelListingLimit, std::move(token));
}

QString lowerKey(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded).toLower();
}

ChannelSubscription decodeSubscription(const QJsonValue& value)
{
    if (!value.isObject())
        throw json::JsonError("an entry is not an object");
    const QJsonObject object = value.toObject();
    const auto id = json::stringValue(object, QStringLiteral("id"));
    const auto title = json::stringValue(object, QStringLiteral("title"));
    const auto url = json::stringValue(object, QStringLiteral("url"));
    if (!id || !title || !url)
        throw json::JsonError("an entry lacks \"id\", \"title\" or \"url\"");
    ChannelSubscription sub;
    sub.id = QUuid::fromString(*id);
    if (sub.id.isNull() || id->size() != 36)
        throw json::JsonError("an entry's \"id\" is not a UUID");
    sub.title = *title;
    sub.url = QUrl(*url, QUrl::StrictMode);
    if (!sub.url.isValid())
        throw json::JsonError("an entry's \"url\" is not a link");
    const QJsonValue checked = object.value(QStringLiteral("lastChecked"));
    if (checked.isString()) {
        sub.lastChecked = isodate::parse(checked.toString(), isodate::Fraction::Allow);
        if (!sub.lastChecked)
            throw json::JsonError("an entry's \"lastChecked\" is not an ISO 8601 date");
    } else if (!checked.isUndefined() && !checked.isNull()) {
        throw json::JsonError("an entry's \"lastChecked\" is not a date");
    }
    return sub;
}

json::OrderedObject encodeSubscription(const ChannelSubscription& sub)
{
    json::OrderedObject object;
    object.insert(QStringLiteral("id"), json::uuidText(sub.id));
    object.insert(QStringLiteral("title"), sub.title);
    object.insert(QStringLiteral("url"), sub.url.toString(QUrl::FullyEncoded));
    if (sub.lastChecked)
        object.insert(QStringLiteral("lastChecked"), isodate::write(*sub.lastChecked));
    return object;
}

} // namespace

ChannelSubscriptionStore::ChannelSubscriptionStore(const QString& directory, ChannelBatchController& batch,
                                                   Lister lister, Now now)
    : m_directory(directory), m_batch(batch), m_lister(lister ? std::move(lister) : Lister(listWithDownloader)),
      m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTimeUtc(); }))
{
    QDir().mkpath(m_directory); // a failure shows when the first save is logged
    removeOrphanedTemporaryFiles(filePath());
    load();
}

ChannelSubscriptionStore::~ChannelSubscriptionStore() = default;

QString ChannelSubscriptionStore::filePath() const
{
    return QDir(m_directory).filePath(fileName);
}

void ChannelSubscriptionStore::load()
{
    m_subs = loadStoredList<ChannelSubscription>(
        filePath(), QStringLiteral("ChannelSubscriptionStore: could not load subscriptions.json: "), m_now(),
        decodeSubscription);
}

void ChannelSubscriptionStore::save()
{
    QM_EXPECT_MAIN_THREAD();
    std::vector<json::OrderedObject> objects;
    for (const ChannelSubscription& sub : std::as_const(m_subs))
        objects.push_back(encodeSubscription(sub));
    try {
        writeFileAtomically(filePath(), writeOrderedArray(objects), privateFileMode);
    } catch (const std::exception& error) {
        QuillmarshLog::download.error(
            QStringLiteral("ChannelSubscriptionStore: could not save subscriptions.json — subscriptions will be lost "
                           "on restart: ")
            + QString::fromStdString(error.what()));
    }
}

void ChannelSubscriptionStore::addSubscription(const QString& title, const QUrl& channelURL)
{
    QM_EXPECT_MAIN_THREAD();
    const QString key = lowerKey(channelURL);
    for (const ChannelSubscription& sub : std::as_const(m_subs))
        if (lowerKey(sub.url) == key)
            return;
    m_subs.append({QUuid::createUuid(), title, channelURL, std::nullopt});
    save();
    emit changed();
}

void ChannelSubscriptionStore::unsubscribe(const QUuid& subscriptionID)
{
    QM_EXPECT_MAIN_THREAD();
    const auto removed =
        m_subs.removeIf([&](const ChannelSubscription& sub) { return sub.id == subscriptionID; });
    if (removed == 0)
        return;
    save();
    emit changed();
}

void ChannelSubscriptionStore::check(const QUuid& subscriptionID)
{
    QM_EXPECT_MAIN_THREAD();
    const auto found = std::find_if(m_subs.cbegin(), m_subs.cend(),
                                    [&](const ChannelSubscription& sub) { return sub.id == subscriptionID; });
    if (found == m_subs.cend())
        return;
    // One check at a time: a second one would start a batch over the first.
    if (m_checking)
        return;
    if (!m_batch.runsBatches() || m_batch.isRunning()) {
        m_lastError = localized(m_batch.runsBatches() ? QStringLiteral("A batch is already running")
                                                      : QStringLiteral("Channel batches are not part of this build."));
        emit changed();
        return;
    }
    m_checking = true;
    emit changed();
    const QUrl url = found->url;
    m_listing.start(
        this,
        [lister = m_lister, url](std::stop_token stop) {
            Listing outcome;
            try {
                outcome.listing = lister(url, std::move(stop));
            } catch (const std::exception&) {
                outcome.failure = causedFailureOf(std::current_exception());
            } catch (...) {
            }
            return outcome;
        },
        [this, url, id = subscriptionID](const Listing& outcome) {
            if (outcome.listing)
                listed(id, *outcome.listing);
            else
                listingFailed(url.toString(QUrl::FullyEncoded), outcome.failure);
        });
}

void ChannelSubscriptionStore::listingFailed(const QString& link, const CausedFailure& failure)
{
    QuillmarshLog::download.error(QStringLiteral("ChannelSubscriptionStore: enumerate failed for ") + link
                                  + QStringLiteral(": ") + failure.message);
    endCheck(userFacingErrorMessage(failure,
                                    QStringLiteral("Could not read that link — check the URL or try again.")));
}

void ChannelSubscriptionStore::listed(const QUuid& id, const MediaDownloader::ChannelMetadata& listing)
{
    if (listing.videos.isEmpty()) {
        endCheck(localized(QStringLiteral("No episodes found")));
        return;
    }
    // The batch may have started while the listing ran.
    if (m_batch.isRunning()) {
        endCheck(localized(QStringLiteral("A batch is already running")));
        return;
    }
    m_lastError.reset();
    // `finished` may run inside `start` (a batch that could not start ends at
    // once): it is acted on only once `start` has said the batch ran.
    struct Run {
        bool accepted = false;
        bool ended = false;
    };
    auto run = std::make_shared<Run>();
    QPointer<ChannelSubscriptionStore> self(this);
    const bool ran = m_batch.start(listing, [self, id, run] {
        run->ended = true;
        if (self && run->accepted)
            self->batchEnded(id);
    });
    if (!ran) {
        // A batch that never ran checked nothing: no stamp.
        endCheck(localized(m_batch.isRunning()
                               ? QStringLiteral("A batch is already running")
                               : QStringLiteral("The speech engine is still loading — try again in a moment")));
        return;
    }
    run->accepted = true;
    if (run->ended)
        batchEnded(id);
}

void ChannelSubscriptionStore::batchEnded(const QUuid& id)
{
    for (ChannelSubscription& sub : m_subs) {
        if (sub.id == id) {
            // Whole seconds, as the file keeps them.
            sub.lastChecked = QDateTime::fromSecsSinceEpoch(m_now().toSecsSinceEpoch(), Qt::UTC);
            save();
            break;
        }
    }
    endCheck(std::nullopt);
}

void ChannelSubscriptionStore::endCheck(std::optional<QString> error)
{
    if (error)
        m_lastError = std::move(error);
    m_checking = false;
    emit changed();
}

} // namespace qm
