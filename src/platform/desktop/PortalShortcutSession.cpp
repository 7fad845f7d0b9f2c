// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/PortalShortcutSession.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusMetaType>

#include <atomic>
#include <optional>

namespace qm {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// A portal that does not answer within this is taken as absent, so a desktop
// without one never holds the window up for long.
constexpr int callTimeoutMs = 2000;

std::optional<QDBusConnection>& chosenBus()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}

// Tokens unique within the process, so two sessions' requests never share a path.
QString nextToken()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("quillmarsh%1").arg(++counter);
}

// The portal names a request and a session after the caller's unique bus name
// ":1.42" as "1_42" and the token the caller chose.
QString handlePath(const QString& kind, const QString& token)
{
    QString sender = PortalShortcutSession::bus().baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return portalPath + QLatin1Char('/') + kind + QLatin1Char('/') + sender + QLatin1Char('/') + token;
}

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    (void)registered;
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

PortalShortcutSession::PortalShortcutSession(QObject* parent) : QObject(parent)
{
    registerTypes();
}

PortalShortcutSession::~PortalShortcutSession()
{
    close();
}

QDBusConnection PortalShortcutSession::bus()
{
    return chosenBus() ? *chosenBus() : QDBusConnection::sessionBus();
}

void PortalShortcutSession::useBus(const QDBusConnection& bus)
{
    chosenBus() = bus;
}

bool PortalShortcutSession::open(const QString& id, const QString& description, const QString& preferredTrigger)
{
    close();
    if (!bus().isConnected())
        return false;
    m_id = id;
    m_description = description;
    m_trigger = preferredTrigger;
    const QString sessionToken = nextToken();
    m_sessionPath = handlePath(QStringLiteral("session"), sessionToken);
    // Presses are matched to this session, so subscribe before it exists.
    QDBusConnection connection = bus();
    connection.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                       SLOT(activated(QDBusMessage)));
    connection.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Deactivated"), this,
                       SLOT(deactivated(QDBusMessage)));
    m_open = true;
    const QString token = nextToken();
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("session_handle_token"), sessionToken}};
    if (!request(QStringLiteral("CreateSession"), {options}, token, SLOT(createResponded(uint, QVariantMap)))) {
        close();
        return false;
    }
    return true;
}

void PortalShortcutSession::close()
{
    if (m_open && !m_sessionPath.isEmpty()) {
        // Without waiting: a portal that has gone needs no goodbye.
        bus().asyncCall(QDBusMessage::createMethodCall(portalService, m_sessionPath, sessionInterface,
                                                       QStringLiteral("Close")));
    }
    disconnectAll();
    m_open = false;
    m_bound = false;
    m_sessionPath.clear();
}

bool PortalShortcutSession::request(const QString& method, const QVariantList& arguments, const QString& token,
                                    const char* responseSlot)
{
    // The response may follow the call's reply at once: listen first, on the
    // path the portal will use.
    QDBusConnection connection = bus();
    const QString expected = handlePath(QStringLiteral("request"), token);
    connection.connect(portalService, expected, requestInterface, QStringLiteral("Response"), this, responseSlot);
    m_requestPaths << expected;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
    call.setArguments(arguments);
    const QDBusMessage reply = connection.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QString handle = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    if (!handle.isEmpty() && handle != expected) {
        // An older portal picks its own path for the request.
        connection.connect(portalService, handle, requestInterface, QStringLiteral("Response"), this, responseSlot);
        m_requestPaths << handle;
    }
    return true;
}

void PortalShortcutSession::createResponded(uint response, const QVariantMap& results)
{
    if (!m_open)
        return;
    const QString session = results.value(QStringLiteral("session_handle")).toString();
    if (response != 0) {
        close();
        return;
    }
    if (!session.isEmpty())
        m_sessionPath = session;
    bind();
}

void PortalShortcutSession::bind()
{
    QVariantMap options{{QStringLiteral("description"), m_description}};
    if (!m_trigger.isEmpty())
        options.insert(QStringLiteral("preferred_trigger"), m_trigger);
    const QList<PortalShortcut> shortcuts{{m_id, options}};
    const QString token = nextToken();
    if (!request(QStringLiteral("BindShortcuts"),
                 {QVariant::fromValue(QDBusObjectPath(m_sessionPath)), QVariant::fromValue(shortcuts), QString(),
                  QVariantMap{{QStringLiteral("handle_token"), token}}},
                 token, SLOT(bindResponded(uint, QVariantMap))))
        close();
}

void PortalShortcutSession::bindResponded(uint response, const QVariantMap& results)
{
    (void)results;
    if (!m_open)
        return;
    if (response != 0) {
        close();
        return;
    }
    m_bound = true;
}

void PortalShortcutSession::activated(const QDBusMessage& message)
{
    if (isOurs(message) && onActivated)
        onActivated();
}

void PortalShortcutSession::deactivated(const QDBusMessage& message)
{
    if (isOurs(message) && onDeactivated)
        onDeactivated();
}

bool PortalShortcutSession::isOurs(const QDBusMessage& message) const
{
    // (session handle, shortcut id, timestamp, options): every application's
    // sessions share the signal, so only our bound session's shortcut counts.
    const QVariantList arguments = message.arguments();
    return m_bound && arguments.size() >= 2 && arguments[0].value<QDBusObjectPath>().path() == m_sessionPath &&
           arguments[1].toString() == m_id;
}

void PortalShortcutSession::disconnectAll()
{
    QDBusConnection connection = bus();
    connection.disconnect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"), this,
                          SLOT(activated(QDBusMessage)));
    connection.disconnect(portalService, portalPath, shortcutsInterface, QStringLiteral("Deactivated"), this,
                          SLOT(deactivated(QDBusMessage)));
    for (const QString& path : std::as_const(m_requestPaths)) {
        connection.disconnect(portalService, path, requestInterface, QStringLiteral("Response"), this,
                              SLOT(createResponded(uint, QVariantMap)));
        connection.disconnect(portalService, path, requestInterface, QStringLiteral("Response"), this,
                              SLOT(bindResponded(uint, QVariantMap)));
    }
    m_requestPaths.clear();
}

} // namespace qm
