// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/SystemResourceProbe.h"

#include "platform/PhysicalMemory.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusVariant>

namespace qm {
namespace {

// Answers the probe's questions for a Linux machine: the thermal answer is fixed, the power
// profile is asked for over D-Bus on each call, and memory comes from the platform helper. It
// holds no state, so one shared instance serves all callers.
class LinuxSystemResourceProbe final : public SystemResourceProbe {
public:
    bool isThermallyConstrained() const override { return false; }

    bool isPowerSaving() const override
    {
        // The daemon's ActiveProfile property; no daemon means no saving.
        QDBusMessage call = QDBusMessage::createMethodCall(
            u"net.hadess.PowerProfiles"_qs, u"/net/hadess/PowerProfiles"_qs, u"org.freedesktop.DBus.Properties"_qs,
            u"Get"_qs);
        call << u"net.hadess.PowerProfiles"_qs << u"ActiveProfile"_qs;
        // Blocks the calling thread for up to 2 seconds.
        const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, 2000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        // `Get` returns the property wrapped in a D-Bus variant, which has to be unwrapped first.
        const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
        return value.toString() == u"power-saver"_qs;
    }

    // Without `qm::` the name would find this method itself and recurse without end.
    quint64 physicalMemoryBytes() const override { return qm::physicalMemoryBytes(); }
};

} // namespace

const SystemResourceProbe& SystemResourceProbe::system()
{
    static const LinuxSystemResourceProbe probe;
    return probe;
}

} // namespace qm
