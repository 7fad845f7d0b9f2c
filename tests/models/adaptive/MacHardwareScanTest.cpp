// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/MacHardwareScan.h"
#include "models/adaptive/MacHardwareScanError.h"
#include "resources/SystemResourceProbe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Tests the hardware scan against a made-up machine instead of the one running the tests. The
// fixture writes cpuinfo, meminfo and a product name below a temporary root, and options() points
// the scan at those folders, at a probe with settable readings and at a fixed free-space answer. A
// test sets the files and readings first and then calls scanMacHardware, comparing mostly through
// the snapshot's fingerprint. The parsing of kernel releases is tested separately from a table and
// needs no fixture.
class FixedProbe final : public SystemResourceProbe {
public:
    SystemResourceReadings readings;
    SystemResourceReadings read() const override { return readings; }
};

// A /proc and /sys of a made-up machine.
class HardwareFixture : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes to a root that
    // was never created.
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    QString proc() const { return root.filePath(QStringLiteral("proc")); }
    QString sys() const { return root.filePath(QStringLiteral("sys")); }

    void write(const QString& path, const QByteArray& text)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // An empty optional stands for free space that can't be read; the default is a plain 100 GB.
    MacHardwareScanOptions options(std::optional<qint64> freeBytes = 100'000'000'000)
    {
        MacHardwareScanOptions o;
        o.procRoot = proc();
        o.sysRoot = sys();
        // Only a pointer is stored, so the scan sees the readings as they are when it runs. The
        // options must not outlive the fixture.
        o.probe = &probe;
        // Gives the same answer for any path, so the folder being scanned need not exist.
        o.volumeFreeBytes = [freeBytes](const QString&) { return freeBytes; };
        return o;
    }

    QTemporaryDir root;
    FixedProbe probe;
};

// The two entries carry different model names on purpose: the fingerprint below shows that the
// first one is used.
constexpr QByteArrayView twoProcessors =
    "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\n\n"
    "processor\t: 1\nvendor_id\t: GenuineIntel\nmodel name\t: Other CPU\n";
// 23,437,500 kB times 1,024 is 24,000,000,000 bytes, the figure expected in the fingerprint. The
// other two lines hold different amounts, so reading the wrong one would show.
constexpr QByteArrayView meminfo = "MemTotal:       23437500 kB\nMemFree:  1000 kB\nMemAvailable: 2000 kB\n";

TEST_F(HardwareFixture, ReadsTheMachineFromItsFilesWithoutAGpu)
{
    write(proc() + QStringLiteral("/cpuinfo"), twoProcessors.toByteArray());
    write(proc() + QStringLiteral("/meminfo"), meminfo.toByteArray());
    probe.readings.thermalState = SystemResourceReadings::ThermalState::serious;
    probe.readings.lowPowerMode = true;
    probe.readings.physicalMemoryBytes = 1; // meminfo of the given root wins

    const MacHardwareSnapshot snapshot = scanMacHardware(root.path(), options());
    // The parts are machine model, processor, memory in bytes and GPU. No product_name file has
    // been written yet, hence the leading "unknown".
    EXPECT_EQ(snapshot.fingerprint(), u"unknown|Intel(R) Xeon(R) CPU @ 2.20GHz|24000000000|none");
    EXPECT_FALSE(snapshot.metalRecommendedWorkingSetBytes);
    EXPECT_EQ(snapshot.freeDiskBytes, 100'000'000'000);
    EXPECT_EQ(snapshot.thermalStateRaw, 2);
    EXPECT_TRUE(snapshot.isLowPowerModeEnabled);
    // The count is only bounded from below, since its exact value is not fixed by the test.
    EXPECT_GE(snapshot.activeProcessorCount, 1);
#if defined(__x86_64__)
    EXPECT_EQ(snapshot.architecture, MacHardwareSnapshot::Architecture::x86_64);
#endif
    const QJsonObject json = snapshot.toJson();
    // Missing GPU values leave their keys out of the JSON altogether rather than writing null or
    // zero.
    EXPECT_FALSE(json.contains(u"metalDeviceName"));
    EXPECT_FALSE(json.contains(u"metalRecommendedWorkingSetBytes"));

    // With a machine model and without cpuinfo or meminfo: the model is read,
    // the processor is unknown and memory falls back to the probe.
    write(sys() + QStringLiteral("/class/dmi/id/product_name"), "ThinkPad X1 Carbon Gen 11\n");
    QFile::remove(proc() + QStringLiteral("/cpuinfo"));
    QFile::remove(proc() + QStringLiteral("/meminfo"));
    probe.readings.physicalMemoryBytes = 17'179'869'184;
    probe.readings.thermalState.reset();
    probe.readings.lowPowerMode.reset();
    const MacHardwareSnapshot other = scanMacHardware(root.path(), options());
    // The newline at the end of product_name is trimmed, and the probe's memory figure is already
    // in bytes and taken unchanged.
    EXPECT_EQ(other.fingerprint(), u"ThinkPad X1 Carbon Gen 11|unknown|17179869184|none");
    // Readings the probe doesn't have fall back to 0 and false, not to the values of the earlier
    // scan.
    EXPECT_EQ(other.thermalStateRaw, 0);
    EXPECT_FALSE(other.isLowPowerModeEnabled);
}

TEST_F(HardwareFixture, FreeSpaceThatCannotBeReadFailsTheScanAndNegativeSpaceIsNone)
{
    // An untidy spelling of the same folder, to show that the error carries the cleaned path in
    // both path() and its message.
    const QString home = root.path() + QStringLiteral("/./home/../home");
    const QString clean = root.path() + QStringLiteral("/home");
    try {
        scanMacHardware(home, options(std::nullopt));
        // Reached only if nothing was thrown; without it a scan that wrongly succeeds would pass
        // unnoticed.
        FAIL() << "the scan made a snapshot without free space";
    } catch (const MacHardwareScanError& error) {
        EXPECT_EQ(error.path(), clean);
        EXPECT_EQ(error.message(), u"Could not determine free disk capacity for "_qs + clean + u'.');
    }
    // Only an absent figure is an error. A negative one is clamped to 0, and a true 0 is a valid
    // result for a full disk.
    EXPECT_EQ(scanMacHardware(home, options(-4096)).freeDiskBytes, 0);
    EXPECT_EQ(scanMacHardware(home, options(0)).freeDiskBytes, 0);

    // The file system's own figure: a real folder has one, a missing one has none.
    MacHardwareScanOptions real = options();
    // With no function set, the scan asks the file system itself.
    real.volumeFreeBytes = nullptr;
    EXPECT_GT(scanMacHardware(root.path(), real).freeDiskBytes, 0);
    EXPECT_THROW(scanMacHardware(root.path() + QStringLiteral("/missing"), real), MacHardwareScanError);
}

TEST(KernelVersion, TheLeadingNumbersOfTheRelease)
{
    // Parts that are absent become 0 and a fourth number is dropped. Reading stops at the first
    // thing that doesn't continue the version, so the 1 in "6.10-rc1.x" is not taken as the third
    // part.
    const struct {
        const char* release;
        MacOSVersion version;
    } cases[] = {
        {"6.1.0-18-amd64", {6, 1, 0}},
        {"5.15.153.1-microsoft-standard-WSL2", {5, 15, 153}},
        {"6.8", {6, 8, 0}},
        {"6.10-rc1.x", {6, 10, 0}},
        {"unknown", {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kernelVersionFromRelease(QLatin1String(c.release)), c.version) << c.release;
}

} // namespace
} // namespace qm
