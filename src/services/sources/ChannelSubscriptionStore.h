// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "core/CausedFailure.h"
#include "core/roles/ChannelSubscriptionsControl.h"
#include "services/media/ChannelMetadata.h"

#include <QDateTime>

#include <functional>
#include <stop_token>

namespace qm {

class ChannelBatchController;

// The followed channels, playlists and podcasts, kept in "subscriptions.json".
// A check lists the link again and runs the channel batch over the listing;
// the batch passes over what is already transcribed. Main thread only.
class ChannelSubscriptionStore final : public ChannelSubscriptionsControl {
    Q_OBJECT

public:
    // Lists a link's items; runs on a worker thread and throws on failure.
    using Lister = std::function<MediaDownloader::ChannelMetadata(const QUrl&, std::stop_token)>;
    using Now = std::function<QDateTime()>;

    // Loads "subscriptions.json" from `directory` (created when missing). An
    // unreadable file is moved aside and the list starts empty. Without a
    // lister the media downloader lists at most 500 items.
    ChannelSubscriptionStore(const QString& directory, ChannelBatchController& batch, Lister lister = {},
                             Now now = {});
    ~ChannelSubscriptionStore() override;

    void addSubscription(const QString& title, const QUrl& channelURL) override;
    QList<ChannelSubscription> subscriptions() override { return m_subs; }
    bool isChecking() override { return m_checking; }
    std::optional<QString> lastError() override { return m_lastError; }
    void check(const QUuid& subscriptionID) override;
    void unsubscribe(const QUuid& subscriptionID) override;

    // Writes the whole list; a failure is logged and the list stays in memory.
    void save();
    QString filePath() const;

private:
    // What a listing of a link ended with: the items, or a failure with the
    // cause its error carried or its words named.
    struct Listing {
        std::optional<MediaDownloader::ChannelMetadata> listing;
        CausedFailure failure;
    };

    void load();
    void listed(const QUuid& id, const MediaDownloader::ChannelMetadata& listing);
    void listingFailed(const QString& link, const CausedFailure& failure);
    void batchEnded(const QUuid& id);
    void endCheck(std::optional<QString> error);

    QString m_directory;
    ChannelBatchController& m_batch;
    Lister m_lister;
    Now m_now;
    QList<ChannelSubscription> m_subs;
    bool m_checking = false;
    std::optional<QString> m_lastError;
    // Last: the one listing a check runs; its drain stops it and waits for it.
    WorkPool m_listing;
};

} // namespace qm
