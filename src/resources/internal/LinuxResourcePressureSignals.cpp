// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/internal/LinuxResourcePressureSignals.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>

#include <fcntl.h>
#include <poll.h>
#include <linux/magic.h>
#include <sys/eventfd.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

using MemoryPressureLevel = SystemResourceReadings::MemoryPressureLevel;

// 150 ms of stall within a 2 s window. Unprivileged processes may only use
// windows that are whole multiples of two seconds.
constexpr char pressureTrigger[] = "some 150000 2000000";
// Serves two cases: re-reading a raised level, and polling the pressure file when no trigger could
// be opened.
constexpr int raisedRecheckMs = 2000;
constexpr int thermalCheckMs = 10000;

const char* const powerProfilesPaths[][2] = {
    {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles"},
    {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles"},
};

// An open trigger descriptor, or -1 when the kernel offers none to this process
// (kernels before 6.5 refuse triggers to ordinary users). Only the kernel's own
// pressure file takes a trigger; anything else at that path is never written.
int openPressureTrigger(const QString& procRoot)
{
    const QByteArray path = (procRoot + QStringLiteral("/pressure/memory")).toLocal8Bit();
    // Write access is needed because a trigger is registered by writing its text into the pressure
    // file itself; the descriptor must then stay open for as long as events are wanted.
    const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct statfs fileSystem {};
    // The tests run left to right, so nothing is written until the file system is known to be
    // procfs. The length includes the terminating null byte.
    if (::fstatfs(fd, &fileSystem) != 0 || fileSystem.f_type != PROC_SUPER_MAGIC
        || ::write(fd, pressureTrigger, std::strlen(pressureTrigger) + 1) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

LinuxResourcePressureSignals::LinuxResourcePressureSignals()
    : LinuxResourcePressureSignals(LinuxSystemResourceProbe::Options{})
{
}

// The options are copied into `m_options` first and only then moved into the probe. This relies on
// `m_options` being declared before `m_probe`, since members are initialised in declaration order.
LinuxResourcePressureSignals::LinuxResourcePressureSignals(LinuxSystemResourceProbe::Options options)
    : m_options(options), m_probe(std::move(options))
{
    // Bus signals are delivered on the receiver's thread: the main thread has
    // the event loop, wherever this object was made.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
}

LinuxResourcePressureSignals::~LinuxResourcePressureSignals()
{
    stop();
}

// Returns a copy, so a handler is called without `m_mutex` held and stays valid even if `stop`
// clears the stored set meanwhile.
LinuxResourcePressureSignals::Handlers LinuxResourcePressureSignals::handlers() const
{
    std::lock_guard lock(m_mutex);
    return m_handlers;
}

void LinuxResourcePressureSignals::start(Handlers handlers)
{
    // Ends an earlier run first, so a second `start` replaces the watcher and its wake descriptor
    // instead of adding to them.
    stop();
    {
        std::lock_guard lock(m_mutex);
        m_handlers = std::move(handlers);
        // This descriptor is how `stop` interrupts a sleeping `poll`. If it cannot be created no
        // watcher is started, and only the power-profile signal remains.
        m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    }
    const int wakeFd = m_wakeFd;
    if (wakeFd >= 0)
        m_watcher = std::jthread([this, wakeFd](std::stop_token stop) { watch(std::move(stop), wakeFd); });
    connectPowerProfiles();
}

void LinuxResourcePressureSignals::stop()
{
    disconnectPowerProfiles();
    int wakeFd = -1;
    {
        // The descriptor is taken out and the handlers are cleared under the lock, so a check
        // still in progress on the watcher finds no handler to call. A repeated `stop` finds -1
        // and no thread, and does nothing.
        std::lock_guard lock(m_mutex);
        wakeFd = m_wakeFd;
        m_wakeFd = -1;
        m_handlers = {};
    }
    if (m_watcher.joinable()) {
        // The order matters: the stop request is set before the write wakes the watcher, and the
        // descriptor is closed only after the join, so its number cannot be reused while the
        // watcher still polls it.
        m_watcher.request_stop();
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
        m_watcher.join();
    }
    if (wakeFd >= 0)
        ::close(wakeFd);
}

void LinuxResourcePressureSignals::watch(std::stop_token stop, int wakeFd)
{
    using SteadyClock = std::chrono::steady_clock;
    int triggerFd = openPressureTrigger(m_options.procRoot);
    // Without a trigger, but with a readable pressure file, the level is read
    // every two seconds instead and only a change is signalled: the closest
    // stand-in for the kernel's events on kernels that refuse them.
    const bool pollPressure = triggerFd < 0 && m_probe.readMemoryPressure().has_value();
    // Starting from normal means that, when polling, a level already raised at the start is
    // signalled on the first pass. The thermal state instead starts from a real reading, so only
    // later changes are signalled.
    MemoryPressureLevel level = MemoryPressureLevel::normal;
    auto thermal = m_probe.readThermalState();
    auto nextThermalCheck = SteadyClock::now() + std::chrono::milliseconds(thermalCheckMs);

    while (!stop.stop_requested()) {
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {triggerFd, POLLPRI, 0}};
        const auto untilThermal = std::chrono::duration_cast<std::chrono::milliseconds>(nextThermalCheck - SteadyClock::now());
        // Clamped at zero because a negative timeout would make `poll` wait without limit. With
        // 7000 ms left until the thermal check, the wait is 7000 ms at normal level with a
        // trigger, but 2000 ms when the level is raised or polled.
        int timeout = static_cast<int>(std::max<std::int64_t>(0, untilThermal.count()));
        if (level != MemoryPressureLevel::normal || pollPressure)
            timeout = std::min(timeout, raisedRecheckMs);
        const int ready = ::poll(fds, triggerFd >= 0 ? 2 : 1, timeout);
        // The wake descriptor is never read back, since one write ends the loop and each `start`
        // creates a new one.
        if (stop.stop_requested() || (ready > 0 && (fds[0].revents & POLLIN)))
            break;

        if (triggerFd >= 0 && (fds[1].revents & (POLLERR | POLLNVAL))) {
            ::close(triggerFd); // the trigger went away: no more memory events
            // From here `poll` gets only the wake descriptor. A raised level is still re-read
            // until it is normal again, because the test below also looks at `level`.
            triggerFd = -1;
        }
        const bool triggered = triggerFd >= 0 && (fds[1].revents & POLLPRI);
        if (triggered || level != MemoryPressureLevel::normal || pollPressure) {
            // A trigger by itself signals nothing: the level comes from the ten-second averages,
            // and a single 150 ms stall is far below their 10 % threshold. An unreadable file
            // counts as normal, which ends a raised level.
            const MemoryPressureLevel now = m_probe.readMemoryPressure().value_or(MemoryPressureLevel::normal);
            if (now != level) {
                level = now;
                if (const auto handler = handlers().memoryPressure)
                    handler(level);
            }
        }
        if (SteadyClock::now() >= nextThermalCheck) {
            // Counted from now rather than from the missed deadline, so a late pass is not
            // followed by a burst of catch-up checks.
            nextThermalCheck = SteadyClock::now() + std::chrono::milliseconds(thermalCheckMs);
            const auto current = m_probe.readThermalState();
            // The optionals are compared, so a thermal reading that appears or disappears counts
            // as a change too.
            if (current != thermal) {
                thermal = current;
                if (const auto handler = handlers().thermalStateChanged)
                    handler();
            }
        }
    }
    if (triggerFd >= 0)
        ::close(triggerFd);
}

void LinuxResourcePressureSignals::connectPowerProfiles()
{
    if (!m_options.queryPowerProfiles || QCoreApplication::instance() == nullptr)
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    for (const auto& service : powerProfilesPaths) {
        // Both names are tried whatever the first result is. One success sets the flag, and
        // `disconnectPowerProfiles` then undoes both.
        m_powerConnected |= bus.connect(QString::fromLatin1(service[0]), QString::fromLatin1(service[1]),
                                        QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("PropertiesChanged"), this,
                                        SLOT(powerProfilesPropertiesChanged(QString, QVariantMap, QStringList)));
    }
}

void LinuxResourcePressureSignals::disconnectPowerProfiles()
{
    if (!m_powerConnected)
        return;
    m_powerConnected = false;
    QDBusConnection bus = QDBusConnection::systemBus();
    for (const auto& service : powerProfilesPaths) {
        bus.disconnect(QString::fromLatin1(service[0]), QString::fromLatin1(service[1]),
                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                       SLOT(powerProfilesPropertiesChanged(QString, QVariantMap, QStringList)));
    }
}

void LinuxResourcePressureSignals::powerProfilesPropertiesChanged(const QString&, const QVariantMap& changed,
                                                                  const QStringList& invalidated)
{
    // The Properties interface reports a change either with its new value or just by name in the
    // invalidated list, so both are checked. The handler gets no value and has to read the state
    // itself.
    const QString key = QStringLiteral("ActiveProfile");
    if (!changed.contains(key) && !invalidated.contains(key))
        return;
    if (const auto handler = handlers().powerStateChanged)
        handler();
}

} // namespace qm
