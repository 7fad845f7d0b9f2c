// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkObjects.h"

#include "link/AvahiDiscovery.h"
#include "link/AvahiTcpTransport.h"
#include "link/LinkClock.h"
#include "link/LinkCredentialStore.h"
#include "link/SeenMessageStore.h"
#include "link/view/PhoneLinkRole.h"
#include "core/MenuBarNotifications.h"
#include "platform/SecretServiceKeychain.h"
#include "platform/StandardFolders.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

namespace qm {

// Builds the link's objects in dependency order and keeps them alive together. The constructor
// works only from the references it is given. makeProcess first makes the platform objects, builds
// the set over them, hands their ownership to the set, and then ties the closing flushes to the
// application's quit signal.
struct LinkObjects::Network {
    AvahiDiscovery discovery;
    // Members are built in declaration order, so `discovery` must stay above the transport that
    // takes it.
    AvahiTcpTransport transport{discovery, LinkClock::system()};
    SecretServiceKeychain keychain{LinkCredentialStore::serviceName()};
};

// `dependencies` is moved from at once, so the later initialisers must read `m_deps`, which is
// declared before the members that use it.
LinkObjects::LinkObjects(Dependencies dependencies)
    : m_deps(std::move(dependencies)), m_credentials(std::make_unique<LinkCredentialStore>(m_deps.keychain)),
      m_seenMessages(std::make_unique<SeenMessageStore>(m_deps.dataFolder
                                                        + QStringLiteral("/PhoneLink-v1/seen-messages.json"))),
      m_companion(std::make_unique<iPhoneCompanion>(iPhoneCompanion::Dependencies{
          m_deps.transport, m_deps.clock, m_deps.defaults, *m_credentials,
          m_deps.dataFolder + QStringLiteral("/PhoneTasks-v1"), m_deps.answer, {}, m_seenMessages.get()})),
      m_role(std::make_unique<PhoneLinkRole>(*m_companion, m_deps.clock, m_deps.navigation))
{
}

// Members go in reverse order: role, companion, the two stores, and the platform objects last.
LinkObjects::~LinkObjects() = default;

LinkObjects& LinkObjects::makeProcess(iPhoneCompanion::Answerer answer)
{
    // The lambda runs on the first call only; a later call's `answer` is ignored.
    static LinkObjects* objects = [&answer] {
        auto network = std::make_unique<Network>();
        auto* made = new LinkObjects({network->transport, network->keychain, LinkClock::system(),
                                      UserDefaults::standard(),
                                      StandardFolders::applicationSupport() + QStringLiteral("/Quillmarsh"),
                                      std::move(answer), MenuBarNotifications::shared()});
        // Moving the pointer leaves the Network where it is, so the references in `m_deps` stay
        // valid.
        made->m_network = std::move(network);
        // Task writes and the replay guard's last ids asked for before the
        // end still reach the disk.
        if (auto* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, made->m_companion.get(), [made] {
                made->m_companion->flushTaskQueue();
                made->m_seenMessages->flush();
            });
        return made;
    }();
    return *objects;
}

} // namespace qm
