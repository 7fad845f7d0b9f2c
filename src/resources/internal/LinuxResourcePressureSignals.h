// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/internal/LinuxSystemResourceProbe.h"
#include "resources/ResourcePressureSignals.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace qm {

// The pressure signals of a Linux machine:
// - memory: a pressure-stall trigger on /proc/pressure/memory wakes a watcher
//   thread when tasks stall on memory; while the level is raised the watcher
//   re-reads it every two seconds until it is back to normal, and it signals
//   every change of level;
// - thermal: the kernel gives unprivileged processes no thermal events, so the
//   watcher reads the thermal zones every ten seconds and signals only a change;
// - low power: power-profiles-daemon's property changes on the system bus,
//   delivered on the main thread's event loop.
// A source that this machine lacks simply never signals.
class LinuxResourcePressureSignals final : public QObject, public ResourcePressureSignals {
    Q_OBJECT
public:
    LinuxResourcePressureSignals();
    explicit LinuxResourcePressureSignals(LinuxSystemResourceProbe::Options options);
    ~LinuxResourcePressureSignals() override;

    void start(Handlers handlers) override;
    void stop() override;

private slots:
    void powerProfilesPropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                        const QStringList& invalidated);

private:
    void watch(std::stop_token stop, int wakeFd);
    void connectPowerProfiles();
    void disconnectPowerProfiles();
    Handlers handlers() const;

    const LinuxSystemResourceProbe::Options m_options;
    const LinuxSystemResourceProbe m_probe;
    mutable std::mutex m_mutex;
    Handlers m_handlers;
    int m_wakeFd = -1;
    std::jthread m_watcher;
    bool m_powerConnected = false;
};

} // namespace qm
