// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

namespace qm {

// DNS-SD for the phone link: this computer publishes its "_quillmarsh._tcp"
// service with the discovery entries as TXT records; the phone browses for it.
class LinkDiscovery : public QObject {
    Q_OBJECT
public:
    struct Service {
        QString name;
        QString host; // a numeric address
        quint16 port = 0;
        QMap<QString, QString> txt;
    };

    using QObject::QObject;

    virtual void publish(quint16 port, const QMap<QString, QString>& txt) = 0;
    virtual void unpublish() = 0;
    virtual void browse() = 0;
    virtual void stopBrowsing() = 0;

signals:
    void published();
    // The discovery service cannot be reached (no Avahi daemon runs).
    void unavailable();
    void publishFailed();
    void found(const qm::LinkDiscovery::Service& service);
    void browseFailed();
};

} // namespace qm
