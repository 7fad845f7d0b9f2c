// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/internal/LinuxResourcePressureSignals.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace qm {
namespace {

// The watcher sleeps in poll() for seconds at a time; stop must wake it at once,
// and the source must be restartable, whether or not the kernel offers a trigger.
TEST(LinuxResourcePressureSignals, StopsPromptlyAndStartsAgain)
{
    QTemporaryDir empty;
    for (const QString& procRoot : {QStringLiteral("/proc"), empty.path()}) {
        SCOPED_TRACE(procRoot.toStdString());
        LinuxSystemResourceProbe::Options options;
        options.procRoot = procRoot;
        options.sysRoot = empty.path();
        options.queryPowerProfiles = false;
        LinuxResourcePressureSignals source(options);
        for (int round = 0; round < 2; ++round) {
            source.start({});
            const auto before = std::chrono::steady_clock::now();
            source.stop();
            EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
        }
    }
}

// Where no trigger can be made (an older kernel, or a pressure file that is not
// the kernel's), the level is read on a short period and a change is signalled;
// the file is only read, never written.
TEST(LinuxResourcePressureSignals, ReadsThePressureFileWhenNoTriggerCanBeMade)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("proc/pressure")));
    const QString pressureFile = root.filePath(QStringLiteral("proc/pressure/memory"));
    const QByteArray critical = "some avg10=40.00 avg60=0.00 avg300=0.00 total=0\n"
                                "full avg10=12.50 avg60=0.00 avg300=0.00 total=0\n";
    {
        QFile file(pressureFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(critical);
    }
    LinuxSystemResourceProbe::Options options;
    options.procRoot = root.filePath(QStringLiteral("proc"));
    options.sysRoot = root.path();
    options.queryPowerProfiles = false;
    LinuxResourcePressureSignals source(options);

    std::atomic<int> criticalEvents = 0;
    ResourcePressureSignals::Handlers handlers;
    handlers.memoryPressure = [&](SystemResourceReadings::MemoryPressureLevel level) {
        if (level == SystemResourceReadings::MemoryPressureLevel::critical)
            ++criticalEvents;
    };
    source.start(handlers);
    EXPECT_TRUE(QM_PUMP_UNTIL(criticalEvents > 0));
    source.stop();

    EXPECT_EQ(criticalEvents, 1);
    QFile file(pressureFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), critical);
}

} // namespace
} // namespace qm
