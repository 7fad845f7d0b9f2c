// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LinkModule.h"
#include "link/iPhoneCompanion.h"

#include <QString>

#include <memory>

namespace qm {

class Keychain;
class LinkClock;
class LinkCredentialStore;
class LinkTransport;
class MenuBarNotifications;
class SeenMessageStore;
class UserDefaults;

// Makes the phone link's long-lived objects, each handed what it works with,
// and owns them: the pairing credential over the keychain, the replay guard's
// store, the companion over the transport, the clock, the settings and the
// local model's answerer, and the role over the companion. Nothing touches
// the disk or the network before the companion starts. Main thread.
class LinkObjects {
public:
    struct Dependencies {
        LinkTransport& transport;
        Keychain& keychain;
        LinkClock& clock;
        UserDefaults& defaults;
        // The application's own data folder: the phone task queue is kept in
        // "PhoneTasks-v1" under it, the replay guard's ids in "PhoneLink-v1".
        QString dataFolder;
        iPhoneCompanion::Answerer answer;
        // Where the settings block's "show the tasks" asks the window to open
        // the activity centre.
        MenuBarNotifications& navigation;
    };

    explicit LinkObjects(Dependencies dependencies);
    ~LinkObjects();
    LinkObjects(const LinkObjects&) = delete;
    LinkObjects& operator=(const LinkObjects&) = delete;

    iPhoneCompanion& companion() { return *m_companion; }
    PhoneLinkRole& role() { return *m_role; }
    SeenMessageStore& seenMessages() { return *m_seenMessages; }
    LinkModule module() { return {*m_companion, *m_role}; }

    // The process's objects over the local network (DNS-SD and TCP), the
    // Secret Service keyring, the system clock, the standard settings and
    // `answer`, made on the first call; later calls hand back the first set.
    // Kept to the end of the process: the link's objects live on the event
    // loop, so none is destroyed after the application is gone.
    static LinkObjects& makeProcess(iPhoneCompanion::Answerer answer);

private:
    struct Network;

    std::unique_ptr<Network> m_network; // the platform objects, when this set made them
    Dependencies m_deps;
    std::unique_ptr<LinkCredentialStore> m_credentials;
    std::unique_ptr<SeenMessageStore> m_seenMessages;
    std::unique_ptr<iPhoneCompanion> m_companion;
    std::unique_ptr<PhoneLinkRole> m_role;
};

} // namespace qm
