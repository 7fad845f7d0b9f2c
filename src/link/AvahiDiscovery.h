// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/AvahiQtPoll.h"
#include "link/LinkDiscovery.h"

struct AvahiClient;
struct AvahiEntryGroup;
struct AvahiServiceBrowser;

namespace qm {

// DNS-SD through the Avahi daemon, on Qt's main loop. Without a daemon the
// client cannot be made: publishing then reports `unavailable`.
class AvahiDiscovery final : public LinkDiscovery {
    Q_OBJECT
public:
    static constexpr const char* serviceType = "_quillmarsh._tcp";

    explicit AvahiDiscovery(QObject* parent = nullptr);
    ~AvahiDiscovery() override;

    void publish(quint16 port, const QMap<QString, QString>& txt) override;
    void unpublish() override;
    void browse() override;
    void stopBrowsing() override;

private:
    bool ensureClient();
    void addService();
    static void onClientState(AvahiClient* client, int state, void* self);
    static void onGroupState(AvahiEntryGroup* group, int state, void* self);

    AvahiQtPoll m_poll;
    AvahiClient* m_client = nullptr;
    AvahiEntryGroup* m_group = nullptr;
    AvahiServiceBrowser* m_browser = nullptr;
    quint16 m_port = 0;
    QMap<QString, QString> m_txt;
    QByteArray m_name;
    bool m_wantPublished = false;
};

} // namespace qm
