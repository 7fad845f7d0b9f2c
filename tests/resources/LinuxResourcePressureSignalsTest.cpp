#include "resources/LinuxResourcePressureSignals.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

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

} // namespace
} // namespace qm
