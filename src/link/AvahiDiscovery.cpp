// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/AvahiDiscovery.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-client/publish.h>
#include <avahi-common/address.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include <QHostInfo>
#include <QMetaObject>

namespace qm {

namespace {

// Publishes and browses one service type through a single Avahi client, made on the first
// publish() or browse(). publish() stores port and text before anything else, since the service
// may be added only later, when onClientState() reports the daemon running. Browsing takes two
// steps: onBrowsed() starts a resolver for a new service, and onResolved() turns its answer into
// found(). The text pairs of that answer become a map here; a repeated key keeps the last value
// read, and a key without a value gets a null string.
QMap<QString, QString> txtOf(AvahiStringList* list)
{
    QMap<QString, QString> out;
    for (AvahiStringList* entry = list; entry; entry = avahi_string_list_get_next(entry)) {
        char* key = nullptr;
        char* value = nullptr;
        if (avahi_string_list_get_pair(entry, &key, &value, nullptr) == 0) {
            out.insert(QString::fromUtf8(key), value ? QString::fromUtf8(value) : QString());
            avahi_free(key);
            avahi_free(value);
        }
    }
    return out;
}

void onResolved(AvahiServiceResolver* resolver, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                const char* name, const char*, const char*, const char*, const AvahiAddress* address, uint16_t port,
                AvahiStringList* txt, AvahiLookupResultFlags, void* self)
{
    if (event == AVAHI_RESOLVER_FOUND && address) {
        char text[AVAHI_ADDRESS_STR_MAX] = {};
        avahi_address_snprint(text, sizeof text, address);
        QString host = QString::fromLatin1(text);
        emit static_cast<AvahiDiscovery*>(self)->found(
            LinkDiscovery::Service{QString::fromUtf8(name), host, port, txtOf(txt)});
    }
    // A resolver serves for one answer: found or failed, it is freed here, which is why
    // onBrowsed() keeps no pointer to it.
    avahi_service_resolver_free(resolver);
}

void onBrowsed(AvahiServiceBrowser* browser, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
               const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* self)
{
    if (event == AVAHI_BROWSER_FAILURE) {
        emit static_cast<AvahiDiscovery*>(self)->browseFailed();
        return;
    }
    if (event != AVAHI_BROWSER_NEW)
        return;
    // Resolves on the interface and protocol the service was seen on; the address in the answer
    // may be of either family.
    avahi_service_resolver_new(avahi_service_browser_get_client(browser), interface, protocol, name, type, domain,
                               AVAHI_PROTO_UNSPEC, AvahiLookupFlags(0), onResolved, self);
}

} // namespace

AvahiDiscovery::AvahiDiscovery(QObject* parent) : LinkDiscovery(parent)
{
    m_name = (QStringLiteral("Quillmarsh on ") + QHostInfo::localHostName()).toUtf8();
}

AvahiDiscovery::~AvahiDiscovery()
{
    // Done in the destructor body, while m_poll still exists: freeing the client calls the poll's
    // functions to free its watches and timeouts.
    if (m_client)
        avahi_client_free(m_client); // frees the group and the browser with it
}

bool AvahiDiscovery::ensureClient()
{
    if (m_client)
        return true;
    int error = 0;
    m_client = avahi_client_new(m_poll.poll(), AvahiClientFlags(0),
                                [](AvahiClient* c, AvahiClientState s, void* self) { onClientState(c, s, self); },
                                this, &error);
    return m_client != nullptr;
}

void AvahiDiscovery::onClientState(AvahiClient* client, int state, void* self)
{
    auto* discovery = static_cast<AvahiDiscovery*>(self);
    if (state == AVAHI_CLIENT_S_RUNNING && discovery->m_wantPublished && !discovery->m_group) {
        // Avahi can call this from inside avahi_client_new(), before ensureClient() has stored the
        // result. addService() needs m_client, so it is taken from the argument.
        discovery->m_client = client;
        discovery->addService();
    } else if (state == AVAHI_CLIENT_FAILURE) {
        emit discovery->unavailable();
    }
}

void AvahiDiscovery::onGroupState(AvahiEntryGroup*, int state, void* self)
{
    auto* discovery = static_cast<AvahiDiscovery*>(self);
    if (state == AVAHI_ENTRY_GROUP_ESTABLISHED) {
        emit discovery->published();
    } else if (state == AVAHI_ENTRY_GROUP_COLLISION) {
        // The name is taken on the network: "name" becomes "name #2". The reset drops the entry
        // under the old name before the new one is added, and later publishes keep the new name.
        char* alternative = avahi_alternative_service_name(discovery->m_name.constData());
        discovery->m_name = alternative;
        avahi_free(alternative);
        avahi_entry_group_reset(discovery->m_group);
        discovery->addService();
    } else if (state == AVAHI_ENTRY_GROUP_FAILURE) {
        emit discovery->publishFailed();
    }
}

void AvahiDiscovery::addService()
{
    if (!m_group)
        m_group = avahi_entry_group_new(
            m_client, [](AvahiEntryGroup* g, AvahiEntryGroupState s, void* self) { onGroupState(g, s, self); }, this);
    if (!m_group) {
        emit publishFailed();
        return;
    }
    AvahiStringList* txt = nullptr;
    for (auto it = m_txt.cbegin(); it != m_txt.cend(); ++it)
        txt = avahi_string_list_add_pair(txt, it.key().toUtf8().constData(), it.value().toUtf8().constData());
    const int added = avahi_entry_group_add_service_strlst(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                           AvahiPublishFlags(0), m_name.constData(), serviceType,
                                                           nullptr, nullptr, m_port, txt);
    // The group has its own copy of the pairs by now, so the list is freed whether or not the add
    // succeeded.
    avahi_string_list_free(txt);
    if (added < 0 || avahi_entry_group_commit(m_group) < 0)
        emit publishFailed();
}

void AvahiDiscovery::publish(quint16 port, const QMap<QString, QString>& txt)
{
    m_port = port;
    m_txt = txt;
    m_wantPublished = true;
    if (!ensureClient()) {
        QMetaObject::invokeMethod(this, &LinkDiscovery::unavailable, Qt::QueuedConnection);
        return;
    }
    // An existing group is emptied first, so the old port and text do not stay beside the new
    // ones. With no group and a client that is not running yet, nothing is added here:
    // onClientState() does it once the daemon is ready.
    if (m_group) {
        avahi_entry_group_reset(m_group);
        addService();
    } else if (avahi_client_get_state(m_client) == AVAHI_CLIENT_S_RUNNING) {
        addService();
    }
}

void AvahiDiscovery::unpublish()
{
    // Cleared so that a client that starts running later adds nothing. The emptied group is kept
    // for the next publish().
    m_wantPublished = false;
    if (m_group)
        avahi_entry_group_reset(m_group);
}

void AvahiDiscovery::browse()
{
    if (m_browser)
        return;
    if (!ensureClient()) {
        QMetaObject::invokeMethod(this, &LinkDiscovery::browseFailed, Qt::QueuedConnection);
        return;
    }
    m_browser = avahi_service_browser_new(m_client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, serviceType, nullptr,
                                          AvahiLookupFlags(0), onBrowsed, this);
    if (!m_browser)
        QMetaObject::invokeMethod(this, &LinkDiscovery::browseFailed, Qt::QueuedConnection);
}

void AvahiDiscovery::stopBrowsing()
{
    if (m_browser) {
        avahi_service_browser_free(m_browser);
        // browse() returns at once while this pointer is set, so it must be null for browsing to
        // start again.
        m_browser = nullptr;
    }
}

} // namespace qm
