// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PhysicalCores.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A topology folder of `logical` processors, two hyper-threads to a core when
// `withTopology`, and no topology files otherwise.
QString writeTopology(const QTemporaryDir& folder, const QString& name, int logical, bool withTopology)
{
    const QString root = folder.filePath(name);
    for (int cpu = 0; cpu < logical; ++cpu) {
        const QString topology = root + u"/cpu%1/topology"_qs.arg(cpu);
        EXPECT_TRUE(QDir().mkpath(topology));
        // The processor's folder exists even without topology files, so the processors can still
        // be counted.
        if (!withTopology)
            continue;
        // Integer division pairs neighbours: processors 0 and 1 get core 0, 6 and 7 get core 3.
        // All share package 0, so eight processors make four cores.
        const std::pair<const char*, QByteArray> files[] = {{"physical_package_id", "0\n"},
                                                            {"core_id", QByteArray::number(cpu / 2) + '\n'}};
        for (const auto& [file, text] : files) {
            QFile out(topology + u'/' + QString::fromLatin1(file));
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(text);
        }
    }
    // Entries that are not processors are not counted.
    QDir().mkpath(root + u"/cpufreq"_qs);
    return root;
}

// Each row gives the folder, the mask and the quota text by hand, so the result does not depend on
// the machine. An empty mask means no restriction and an empty quota text no limit. The smaller of
// cores and quota wins: 150000 per 100000 is 1.5 processors, rounded up to 2, which is below the 4
// cores.
TEST(PhysicalCoresTest, CountsTheCoresTheProcessMayUseWithinItsQuota)
{
    QTemporaryDir folder;
    const QString eightThreads = writeTopology(folder, u"smt"_qs, 8, true);
    const QString noTopology = writeTopology(folder, u"plain"_qs, 3, false);
    struct Case {
        const char* name;
        QString cpus;
        QSet<int> allowed;
        QByteArray cpuMax;
        int expected;
    };
    const std::vector<Case> cases = {
        {"every processor, no quota: hyper-threads count once", eightThreads, {}, "max 100000\n", 4},
        {"both threads of one core", eightThreads, {0, 1}, {}, 1},
        {"one thread of each of three cores", eightThreads, {0, 2, 4}, {}, 3},
        {"a quota of one and a half processors rounds up", eightThreads, {}, "150000 100000\n", 2},
        {"a quota above the cores leaves the cores", eightThreads, {}, "1600000 100000", 4},
        {"an unreadable quota is no quota", eightThreads, {}, "lots", 4},
        {"no topology files: the logical processors allowed", noTopology, {0, 2}, {}, 2},
        {"no topology files, no mask", noTopology, {}, {}, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(physicalCoreCount(c.cpus, c.allowed, c.cpuMax), c.expected) << c.name;
    // Without arguments the real machine is counted, whose size is unknown here, so only the lower
    // bound can be checked.
    EXPECT_GE(physicalCoreCount(), 1);
}

// A result of 0 means no quota; otherwise it is the quotient rounded up, so 100001 / 100000 gives
// 2 and 1 / 100000 gives 1.
TEST(PhysicalCoresTest, AQuotaThatIsNotTwoWholeNumbersIsNoQuota)
{
    struct Case {
        QByteArray cpuMax;
        int expected;
    };
    // The large rows probe the limits. 2147483647 is the largest int and is kept, while one more
    // does not fit the result and counts as no quota. 18446744073709551615 is the largest unsigned
    // 64-bit number; divided by itself it must give 1, which rounding up by first adding the
    // divisor would miss, as the sum wraps.
    const std::vector<Case> cases = {
        {"200000 100000", 2},
        {"1 100000", 1},
        {"100001 100000", 2},
        {"max 100000", 0},
        {"inf 1", 0},
        {"1e300 1", 0},
        {"nan 1", 0},
        {"-100000 100000", 0},
        {"100000 0", 0},
        {"0 100000", 0},
        {"100000", 0},
        {"100000 100000 7", 0},
        {"1.5 1", 0},
        {"18446744073709551615 1", 0},
        {"18446744073709551616 100000", 0},
        {"2147483647 1", 2147483647},
        {"2147483648 1", 0},
        {"18446744073709551615 18446744073709551615", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quotaCpus(c.cpuMax), c.expected) << c.cpuMax.constData();
    QTemporaryDir folder;
    const QString cores = writeTopology(folder, u"smt"_qs, 8, true);
    // Texts that a floating-point parser would accept must leave all four cores in the full count
    // too, not only in quotaCpus.
    EXPECT_EQ(physicalCoreCount(cores, {}, "inf 1"), 4);
    EXPECT_EQ(physicalCoreCount(cores, {}, "1e300 1"), 4);
}

} // namespace
} // namespace qm
