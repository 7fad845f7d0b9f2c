// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace qm {

// One shortcut as the desktop portal's global shortcuts take and return it:
// its id and its options ("description", "preferred_trigger", ...).
struct PortalShortcut {
    QString id;
    QVariantMap options;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

// A session of the desktop portal's global shortcuts holding one shortcut:
// where no X server lets us watch or grab keys (Wayland), the desktop itself
// tells us when the user presses (`onActivated`) and lets go of
// (`onDeactivated`) the key it bound for us. The desktop picks the key, maybe
// after asking the user; the trigger we give is only a preference.
//
// `open` makes the session's calls and returns at once; the portal answers
// each request later with a response, and a refusal then (the user declined,
// or the desktop could not bind the key) closes the session. Presses are
// reported only once the shortcut is bound. Main thread only.
class PortalShortcutSession final : public QObject {
    Q_OBJECT

public:
    explicit PortalShortcutSession(QObject* parent = nullptr);
    // Closes the session.
    ~PortalShortcutSession() override;

    std::function<void()> onActivated;
    std::function<void()> onDeactivated;

    // Asks for a session binding `id`, described to the user as `description`,
    // preferably on `preferredTrigger` (the shortcut notation "CTRL+ALT+space";
    // empty for none). False when the bus has no portal or the portal refuses
    // the request; a session already open is closed first.
    bool open(const QString& id, const QString& description, const QString& preferredTrigger);
    void close();
    // Open, and not refused so far.
    bool isOpen() const { return m_open; }
    // The portal confirmed the binding.
    bool isBound() const { return m_bound; }

    // The bus sessions are opened on: the session bus, or the one a test gives.
    static QDBusConnection bus();
    static void useBus(const QDBusConnection& bus);

private slots:
    void createResponded(uint response, const QVariantMap& results);
    void bindResponded(uint response, const QVariantMap& results);
    void activated(const QDBusMessage& message);
    void deactivated(const QDBusMessage& message);

private:
    bool request(const QString& method, const QVariantList& arguments, const QString& token, const char* responseSlot);
    void bind();
    void disconnectAll();
    bool isOurs(const QDBusMessage& message) const;

    QString m_id;
    QString m_description;
    QString m_trigger;
    QString m_sessionPath;
    QStringList m_requestPaths;
    bool m_open = false;
    bool m_bound = false;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::PortalShortcut)
