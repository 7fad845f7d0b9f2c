// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/ChannelMetadata.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

struct MainWindowEnvironment;

// A channel, playlist or feed pasted into the window's link field: listed on
// a worker, then offered in the channel confirmation, whose answer starts the
// batch and subscribes to the channel. The listing keeps a count of its own:
// the transcription service's busy state belongs to its jobs, and a listing
// must not end one's "busy". Progress and problems go to the transcription
// service's status line. The window model owns it; the views read it as the
// window's `channelConfirmation`. Main thread only.
class ChannelBatchConfirmation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window model")
    Q_PROPERTY(bool isListing READ isListing NOTIFY isListingChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString message READ message NOTIFY textsChanged)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY textsChanged)
    Q_PROPERTY(bool pendingMetadata READ hasPendingMetadata NOTIFY pendingMetadataChanged)
    Q_PROPERTY(bool showConfirm READ showConfirm WRITE setShowConfirm NOTIFY showConfirmChanged)
    Q_PROPERTY(QUrl pendingSubscribeURL READ pendingSubscribeURLForView NOTIFY pendingSubscribeURLChanged)

public:
    // Lists a collection link; blocking, run on a worker. By default the media
    // downloader's listing of at most 500 items.
    using ChannelLister = std::function<MediaDownloader::ChannelMetadata(const QUrl&, std::stop_token)>;

    // `environment` (the window's) outlives this object; the listings run on
    // its pool.
    explicit ChannelBatchConfirmation(const MainWindowEnvironment& environment, QObject* parent = nullptr);
    ~ChannelBatchConfirmation() override;

    // Lists `url` on a worker and, once listed, asks for the confirmation.
    // Destroying this object, or the pool's drain, stops the listing; its
    // result then finds nothing.
    void list(const QUrl& url);
    bool isListing() const { return m_listings > 0; }
    void setLister(ChannelLister lister) { m_lister = std::move(lister); }

    // "Transcribe %d videos from “%@”?" for the pending listing; empty without one.
    QString title() const;
    QString message() const;
    QString actionTitle() const;
    // Starts the batch over the pending listing (and subscribes to the channel
    // when a subscribe link is pending), then closes the confirmation.
    Q_INVOKABLE void confirm();
    // Drops the pending listing and closes the confirmation.
    Q_INVOKABLE void cancel();

    // The listed channel the confirmation asks about.
    const std::optional<MediaDownloader::ChannelMetadata>& pendingMetadata() const { return m_pendingMetadata; }
    void setPendingMetadata(const std::optional<MediaDownloader::ChannelMetadata>& value);
    bool hasPendingMetadata() const { return m_pendingMetadata.has_value(); }
    // Presents the confirmation.
    bool showConfirm() const { return m_showConfirm; }
    void setShowConfirm(bool value);
    // The channel added to the subscriptions on confirmation.
    const std::optional<QUrl>& pendingSubscribeURL() const { return m_pendingSubscribeURL; }
    void setPendingSubscribeURL(const std::optional<QUrl>& value);
    QUrl pendingSubscribeURLForView() const { return m_pendingSubscribeURL.value_or(QUrl()); }

signals:
    void pendingMetadataChanged();
    void showConfirmChanged();
    void pendingSubscribeURLChanged();
    void isListingChanged();
    // The texts name the pending listing and follow the interface language.
    void textsChanged();

private:
    // A listing's end: the channel, or why it could not be listed.
    struct Listed {
        std::optional<MediaDownloader::ChannelMetadata> listing;
        std::exception_ptr failure;
    };

    void listed(const QUrl& url, const MediaDownloader::ChannelMetadata& listing);
    void listingFailed(const std::exception_ptr& error);
    void changeListings(int by);
    QMap<QString, QString> telemetryTags(const std::optional<QString>& code) const;

    const MainWindowEnvironment& m_env;
    std::optional<MediaDownloader::ChannelMetadata> m_pendingMetadata;
    bool m_showConfirm = false;
    std::optional<QUrl> m_pendingSubscribeURL;
    int m_listings = 0;
    ChannelLister m_lister;
    std::stop_source m_stop;
};

} // namespace qm
