// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/internal/LinuxSystemResourceProbe.h"

#include "resources/LocalResourceEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Level = SystemResourceReadings::MemoryPressureLevel;
using Thermal = SystemResourceReadings::ThermalState;
using Trip = LinuxSystemResourceProbe::TripPoint;

// Checks how the Linux probe turns kernel text into resource readings, at three levels. The static
// parsers are given literal strings and trip points, then read() runs on a made-up proc and sys
// tree, written with a small file helper, and at last the real machine is sampled through
// LocalResourceEnvironment. Throughout, a source that is missing or cannot be parsed has to come
// out as an absent value, not as zero or as a normal state.
void writeFile(const QString& path, const QByteArray& content)
{
    // QFile does not create directories, so the parents of a nested path such as
    // class/thermal/thermal_zone0 have to exist before the open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves this helper but not the test that called it, which would carry on
    // without the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

constexpr char meminfo[] = "MemTotal:       16384000 kB\n"
                           "MemFree:         1000000 kB\n"
                           "MemAvailable:    5000000 kB\n"
                           "Buffers:          100000 kB\n"
                           "Active:          6000000 kB\n"
                           "Inactive:        3000000 kB\n"
                           "Active(anon):    2000000 kB\n";

TEST(LinuxSystemResourceProbe, ReadsMemoryFromMeminfo)
{
    const auto info = LinuxSystemResourceProbe::parseMemInfo(meminfo);
    ASSERT_TRUE(info.totalBytes.has_value());
    // The total is converted to bytes: 16384000 × 1024 = 16777216000, which does not fit in 32
    // bits, hence the ull.
    EXPECT_EQ(*info.totalBytes, 16384000ull * 1024);
    ASSERT_TRUE(info.statistics.has_value());
    // The counts keep the file's kB unit, and unitBytes carries the scale of 1024.
    EXPECT_EQ(info.statistics->free, 1000000u);
    EXPECT_EQ(info.statistics->active, 6000000u); // "Active(anon)" is not "Active"
    EXPECT_EQ(info.statistics->inactive, 3000000u);
    EXPECT_EQ(info.statistics->purgeable, 4000000u); // MemAvailable − MemFree
    EXPECT_EQ(info.statistics->unitBytes, 1024u);

    // Fields fail separately: the readable total survives, while one unreadable count leaves the
    // statistics absent as a whole.
    const auto partial = LinuxSystemResourceProbe::parseMemInfo("MemTotal: 1024 kB\nMemFree: x kB\n");
    EXPECT_EQ(partial.totalBytes, 1024u * 1024);
    EXPECT_FALSE(partial.statistics.has_value());
    EXPECT_FALSE(LinuxSystemResourceProbe::parseMemInfo("garbage").totalBytes.has_value());
}

TEST(LinuxSystemResourceProbe, ClassifiesPressureStallInformation)
{
    struct Case {
        const char* text;
        std::optional<Level> expected;
    };
    // The cases sit on both sides of a limit: a "some" avg10 of 9.99 is still normal, and 10.00
    // together with a "full" of 2.00 is a warning. The "some" line alone is enough for a level.
    // Empty or unreadable text gives no level, so that a lack of data is not taken for normal.
    const std::vector<Case> cases = {
        {"some avg10=0.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n", Level::normal},
        {"some avg10=9.99 avg60=0.00 avg300=0.00 total=0\nfull avg10=0.00 avg60=0.00 avg300=0.00 total=0\n", Level::normal},
        {"some avg10=10.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=2.00 avg60=0.00 avg300=0.00 total=0\n", Level::warning},
        {"some avg10=40.00 avg60=0.00 avg300=0.00 total=0\nfull avg10=12.50 avg60=0.00 avg300=0.00 total=0\n", Level::critical},
        {"some avg10=25.00 avg60=1.00 avg300=0.00 total=9\n", Level::warning},
        {"", std::nullopt},
        {"some avg10=abc\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LinuxSystemResourceProbe::parsePressureStall(c.text), c.expected);
    }
}

TEST(LinuxSystemResourceProbe, DerivesTheThermalStateFromTripPoints)
{
    // Temperatures are in thousandths of a degree Celsius, as the kernel reports them, so 60000 is
    // 60 °C.
    const std::vector<Trip> laptop = {{"active", 60000}, {"passive", 85000}, {"hot", 95000}, {"critical", 105000}};
    struct Case {
        std::int64_t temperature;
        std::vector<Trip> trips;
        Thermal expected;
    };
    // Reaching a trip point counts as passing it: 60000 is already fair, and 95000, the "hot"
    // point, is already critical. Without trip points even 90000 stays nominal, as there is
    // nothing to compare it with. A trip point at 0 has to be ignored, or every zone above
    // freezing would be critical.
    const std::vector<Case> cases = {
        {45000, laptop, Thermal::nominal},  {60000, laptop, Thermal::fair},
        {86000, laptop, Thermal::serious},  {95000, laptop, Thermal::critical},
        {110000, laptop, Thermal::critical}, {90000, {}, Thermal::nominal},
        {90000, {{"critical", 0}}, Thermal::nominal}, // a disabled trip point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        EXPECT_EQ(LinuxSystemResourceProbe::thermalStateOfZone(c.temperature, c.trips), c.expected);
    }
}

TEST(LinuxSystemResourceProbe, ReadsAFixtureTreeAndReportsMissingSourcesAsAbsent)
{
    QTemporaryDir root;
    const QString proc = root.filePath(QStringLiteral("proc"));
    const QString sys = root.filePath(QStringLiteral("sys"));
    writeFile(proc + "/meminfo", meminfo);
    // The second field is the resident size in pages. What that makes in bytes depends on the page
    // size, so the test asks just for a value to be there.
    writeFile(proc + "/self/statm", "1000 250 30 1 0 100 0\n");
    // A "some" avg10 of 15.00 lies in the warning range, which is the level expected below.
    writeFile(proc + "/pressure/memory", "some avg10=15.00 avg60=0 avg300=0 total=1\nfull avg10=0.00 avg60=0 avg300=0 total=0\n");
    const QString cool = sys + "/class/thermal/thermal_zone0";
    writeFile(cool + "/temp", "40000\n");
    writeFile(cool + "/trip_point_0_type", "passive\n");
    writeFile(cool + "/trip_point_0_temp", "80000\n");
    // This zone is past its passive point, 82000 against 80000, and so serious, while the first
    // stays nominal at 40000.
    const QString warm = sys + "/class/thermal/thermal_zone1";
    writeFile(warm + "/temp", "82000\n");
    writeFile(warm + "/trip_point_0_type", "passive\n");
    writeFile(warm + "/trip_point_0_temp", "80000\n");
    // A zone without a readable number must not spoil the result of the others.
    writeFile(sys + "/class/thermal/thermal_zone2/temp", "unreadable\n");

    LinuxSystemResourceProbe::Options options;
    options.procRoot = proc;
    options.sysRoot = sys;
    // With the power profile query off, the host's own setting cannot leak in, and lowPowerMode
    // stays absent.
    options.queryPowerProfiles = false;
    const auto readings = LinuxSystemResourceProbe(options).read();
    EXPECT_EQ(readings.physicalMemoryBytes, 16384000ull * 1024);
    EXPECT_TRUE(readings.memoryStatistics.has_value());
    EXPECT_TRUE(readings.processResidentBytes.has_value());
    EXPECT_EQ(readings.memoryPressure, Level::warning);
    EXPECT_EQ(readings.thermalState, Thermal::serious); // the hottest zone counts
    EXPECT_FALSE(readings.lowPowerMode.has_value());
    EXPECT_FALSE(readings.recommendedGpuWorkingSetBytes.has_value()); // no GPU here

    // Neither root exists, so what is still reported cannot come from these trees.
    LinuxSystemResourceProbe::Options empty;
    empty.procRoot = root.filePath(QStringLiteral("nothing"));
    empty.sysRoot = root.filePath(QStringLiteral("nothing"));
    empty.queryPowerProfiles = false;
    const auto bare = LinuxSystemResourceProbe(empty).read();
    EXPECT_FALSE(bare.memoryStatistics.has_value());
    EXPECT_FALSE(bare.thermalState.has_value());
    EXPECT_FALSE(bare.memoryPressure.has_value());
    EXPECT_TRUE(bare.physicalMemoryBytes.has_value()); // from sysconf
}

TEST(LinuxSystemResourceProbe, SamplesThisMachine)
{
    // The values differ from machine to machine, so just bounds and presence can be checked.
    const auto environment = LocalResourceEnvironment::sample();
    EXPECT_GT(environment.physicalMemoryBytes, 0u);
    ASSERT_TRUE(environment.processResidentBytes.has_value());
    EXPECT_GT(*environment.processResidentBytes, 0u);
    // Available memory may be absent, and its bound is checked when there is a value.
    if (environment.availableMemoryBytes) {
        EXPECT_LE(*environment.availableMemoryBytes, environment.physicalMemoryBytes);
    }
    EXPECT_FALSE(environment.recommendedMetalWorkingSetBytes.has_value());
}

} // namespace
} // namespace qm
