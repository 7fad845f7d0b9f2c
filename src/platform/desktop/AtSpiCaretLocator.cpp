// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/AtSpiCaretLocator.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QRect>
#include <QTimer>

namespace qm {

namespace {

constexpr int answerMilliseconds = 150;
const QString atspiText = QStringLiteral("org.a11y.atspi.Text");
const QString atspiComponent = QStringLiteral("org.a11y.atspi.Component");
constexpr unsigned screenCoordinates = 0;

// (x, y, width, height) as AT-SPI answers an extents call.
std::optional<QRect> rectFrom(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QVariantList& values = reply.arguments();
    if (values.size() >= 4)
        return QRect(values[0].toInt(), values[1].toInt(), values[2].toInt(), values[3].toInt());
    // GetExtents answers one structure of four integers.
    const QDBusArgument argument = values.first().value<QDBusArgument>();
    int x = 0, y = 0, w = 0, h = 0;
    argument.beginStructure();
    argument >> x >> y >> w >> h;
    argument.endStructure();
    return QRect(x, y, w, h);
}

} // namespace

AtSpiCaretLocator::AtSpiCaretLocator(QObject* parent) : QObject(parent)
{
    // Focus changes are heard only from the moment we listen: start soon,
    // not at the first dictation.
    QTimer::singleShot(0, this, [this] { connectToBus(); });
}

AtSpiCaretLocator::~AtSpiCaretLocator()
{
    if (m_connected)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

bool AtSpiCaretLocator::connectToBus()
{
    if (m_tried)
        return m_connected;
    m_tried = true;
    const QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected())
        return false;
    const QDBusMessage reply = session.call(
        QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
        QDBus::Block, answerMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    m_connectionName = QStringLiteral("quillmarsh-accessibility");
    QDBusConnection bus = QDBusConnection::connectToBus(reply.arguments().first().toString(), m_connectionName);
    if (!bus.isConnected())
        return false;
    m_connected = true;
    // Applications tell of focus changes only once someone listens for them.
    bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.a11y.atspi.Registry"),
                                            QStringLiteral("/org/a11y/atspi/registry"),
                                            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"))
                 << QStringLiteral("object:state-changed:focused"),
             QDBus::NoBlock);
    bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"),
                this, SLOT(stateChanged(QDBusMessage)));
    return true;
}

void AtSpiCaretLocator::stateChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || arguments[0].toString() != QStringLiteral("focused") || arguments[1].toInt() != 1)
        return;
    m_focusedService = message.service();
    m_focusedPath = message.path();
}

std::optional<QRect> AtSpiCaretLocator::extents(const QString& interface, const QString& method,
                                                const QVariantList& arguments) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_focusedService, m_focusedPath, interface, method);
    call.setArguments(arguments);
    return rectFrom(QDBusConnection(m_connectionName).call(call, QDBus::Block, answerMilliseconds));
}

std::optional<QPoint> AtSpiCaretLocator::focusedCaret()
{
    if (!connectToBus() || m_focusedService.isEmpty())
        return std::nullopt;
    QDBusMessage offsetCall = QDBusMessage::createMethodCall(m_focusedService, m_focusedPath,
                                                             QStringLiteral("org.freedesktop.DBus.Properties"),
                                                             QStringLiteral("Get"));
    offsetCall << atspiText << QStringLiteral("CaretOffset");
    const QDBusMessage offset = QDBusConnection(m_connectionName).call(offsetCall, QDBus::Block, answerMilliseconds);
    if (offset.type() == QDBusMessage::ReplyMessage && !offset.arguments().isEmpty()) {
        const int caret = offset.arguments().first().value<QDBusVariant>().variant().toInt();
        const std::optional<QRect> box =
            extents(atspiText, QStringLiteral("GetCharacterExtents"), {caret, screenCoordinates});
        if (box && box->width() >= 0 && box->height() > 0)
            return QPoint(box->x(), box->y() + box->height());
    }
    const std::optional<QRect> frame = extents(atspiComponent, QStringLiteral("GetExtents"), {screenCoordinates});
    if (frame && frame->height() > 0)
        return QPoint(frame->x() + 6, frame->y() + frame->height() - 6);
    return std::nullopt;
}

} // namespace qm
