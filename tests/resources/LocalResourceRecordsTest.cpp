// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/LocalResourceBudget.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "resources/LocalResourceEnvironment.h"
#include "resources/LocalResourceSnapshot.h"

#include "support/resources/ResourceTestSupport.h"
#include "base/Json.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::GiB;
using P = LocalResourcePressure;

// Checks the value types behind local resource management: how a memory budget follows from a
// machine's state, how that state is built from system readings, and how snapshots and errors
// report it. The helper here builds an environment from a few figures, and the budget, JSON and
// capability tests start from it. computeBudget() turns an environment and the resident bytes into
// a unified and a Metal limit; a snapshot carries both beside its workers, and capabilities()
// reduces them to a phase for each capability. No coordinator runs here, so the tests share no
// state and can run in any order.
LocalResourceEnvironment machine(std::uint64_t ram, P pressure, bool lowPower = false,
                                 std::optional<std::uint64_t> available = std::nullopt,
                                 std::optional<std::uint64_t> gpu = std::nullopt)
{
    LocalResourceEnvironment environment;
    environment.physicalMemoryBytes = ram;
    environment.pressure = pressure;
    environment.lowPowerMode = lowPower;
    environment.availableMemoryBytes = available;
    environment.recommendedMetalWorkingSetBytes = gpu;
    return environment;
}

// The expected figures fix the rule. The base is 75 % of RAM for 8 and 16 GiB and half of it for 2
// and 4 GiB. Pressure scales it by 0.85 (fair), 0.65 (serious) or 0.35 (critical), rounding down:
// 12,884,901,888 x 0.65 gives 8,375,186,227. Low power at fair pressure gives 0.8, not 0.85 x 0.8,
// so the two factors are not multiplied.
TEST(ComputeBudget, FollowsMemoryPressureAndWhatTheSystemCanHandOut)
{
    struct Case {
        const char* name;
        LocalResourceEnvironment environment;
        // Goes in as the second argument of computeBudget(). Memory the workers already hold is
        // not part of what the system calls available, so the cap adds it back.
        std::uint64_t resident;
        std::uint64_t unified;
        // Without a GPU figure this is 80 % of the base after pressure. With one it is 80 % of
        // that figure, held to the base: 11 GiB gives 9,448,928,051 bytes, while 16 GiB would give
        // 12.8 GiB and stops at 12.
        std::uint64_t metal;
    };
    // Available memory caps the unified figure at available less a reserve plus resident, and
    // leaves Metal alone. The reserve is 5 % of RAM but at least 512 MiB. For 16 GiB it is
    // 858,993,459 bytes, so 4 GiB available with 1 GiB resident gives 4,509,715,661. When 512 MiB
    // is available the reserve takes it all, and the resident 1 GiB is what remains. A sum too
    // large for 64 bits must lift the cap, since a wrapped one would shrink the budget.
    const std::vector<Case> cases = {
        {"16 GiB nominal", machine(16 * GiB, P::nominal), 0, 12'884'901'888, 10'307'921'510},
        {"16 GiB serious", machine(16 * GiB, P::serious), 0, 8'375'186'227, 6'700'148'981},
        {"16 GiB critical", machine(16 * GiB, P::critical), 0, 4'509'715'660, 3'607'772'528},
        {"16 GiB fair, low power", machine(16 * GiB, P::fair, true), 0, 10'307'921'510, 8'246'337'208},
        {"16 GiB fair", machine(16 * GiB, P::fair), 0, 10'952'166'604, 8'761'733'283},
        {"16 GiB, 4 GiB available, 1 GiB resident", machine(16 * GiB, P::nominal, false, 4 * GiB), GiB,
         4'509'715'661, 10'307'921'510},
        {"16 GiB, available below the reserve", machine(16 * GiB, P::nominal, false, 512 * 1024 * 1024), GiB, GiB,
         10'307'921'510},
        {"cap beyond 64 bits is no cap", machine(16 * GiB, P::nominal, false, resources::maximumBytes),
         resources::maximumBytes - GiB, 12'884'901'888, 10'307'921'510},
        {"8 GiB", machine(8 * GiB, P::nominal), 0, 6'442'450'944, 5'153'960'755},
        {"4 GiB", machine(4 * GiB, P::nominal), 0, 2'147'483'648, 1'717'986'918},
        {"2 GiB", machine(2 * GiB, P::nominal), 0, 1'073'741'824, 858'993'459},
        {"4 GiB, reserve is 512 MiB below 10 GiB", machine(4 * GiB, P::nominal, false, GiB), 0, 536'870'912,
         1'717'986'918},
        {"GPU working set above the base is capped at it", machine(16 * GiB, P::nominal, false, std::nullopt, 16 * GiB),
         0, 12'884'901'888, 12'884'901'888},
        {"GPU working set of 11 GiB", machine(16 * GiB, P::nominal, false, std::nullopt, 11 * GiB), 0,
         12'884'901'888, 9'448'928'051},
        {"the largest RAM does not overflow", machine(resources::maximumBytes, P::nominal), 0,
         resources::maximumBytes - resources::maximumBytes / 4, 11'068'046'444'225'730'969u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the largest RAM the expected base is written as the maximum less a quarter of it,
        // because three times that value would wrap. The calculation under test has to avoid the
        // same product.
        const LocalResourceBudget budget = computeBudget(c.environment, c.resident);
        EXPECT_EQ(budget.unifiedMemoryBytes, c.unified);
        EXPECT_EQ(budget.metalBytes, c.metal);
    }
}

TEST(LocalResourceEnvironment, AvailableMemoryCountsActivePagesOnlyWithoutPressureAndNeverExceedsRam)
{
    SystemResourceReadings readings;
    readings.physicalMemoryBytes = 1000 * 1024;
    // Counted in pages, with the page size of 1024 last, on a machine of 1000 pages. Without
    // pressure 100 + 300 + 200 = 600 pages count as available; under serious or critical pressure
    // the 300 active ones drop out and 300 remain.
    readings.memoryStatistics = SystemResourceReadings::MemoryStatistics{100, 300, 200, 50, 1024};
    struct Case {
        P pressure;
        std::optional<std::uint64_t> expected;
    };
    for (const Case& c : {Case{P::nominal, 600 * 1024}, Case{P::fair, 600 * 1024}, Case{P::serious, 300 * 1024},
                          Case{P::critical, 300 * 1024}}) {
        SCOPED_TRACE(rawValue(c.pressure));
        EXPECT_EQ(LocalResourceEnvironment::availableMemory(c.pressure, readings), c.expected);
    }

    // The estimate replaces the smaller figure instead of being added to it: 100 free + 500 = 600
    // pages, where a sum of all three would give 800.
    readings.memoryStatistics->purgeable = 500; // the kernel's estimate wins when larger
    EXPECT_EQ(LocalResourceEnvironment::availableMemory(P::serious, readings), 600u * 1024);
    readings.memoryStatistics->free = 900; // more than the machine has
    EXPECT_EQ(LocalResourceEnvironment::availableMemory(P::nominal, readings), 1000u * 1024);
    // Here the page count still fits in 64 bits and the multiplication by the page size does not.
    // The result must settle at the RAM size, as a wrapped product could pass for a small,
    // plausible amount.
    readings.memoryStatistics->free = resources::maximumBytes / 2; // the product overflows
    EXPECT_EQ(LocalResourceEnvironment::availableMemory(P::nominal, readings), 1000u * 1024);
    // Without statistics the answer is "unknown" and not zero. Zero would count as available
    // memory below the reserve and push the budget down to what is already resident.
    readings.memoryStatistics.reset();
    EXPECT_FALSE(LocalResourceEnvironment::availableMemory(P::nominal, readings).has_value());
}

TEST(LocalResourceEnvironment, MissingSourcesTakeTheNeutralValues)
{
    SystemResourceReadings nothing;
    const auto neutral = LocalResourceEnvironment::fromReadings(nothing, std::nullopt);
    EXPECT_EQ(neutral.pressure, P::nominal);
    EXPECT_FALSE(neutral.lowPowerMode);
    EXPECT_FALSE(neutral.availableMemoryBytes.has_value());
    EXPECT_FALSE(neutral.recommendedMetalWorkingSetBytes.has_value());

    SystemResourceReadings hot;
    // With no pressure given, the thermal state stands in for it. The given fair pressure further
    // down is milder than the thermal serious one and still wins, so the two are not merged by
    // taking the worse.
    hot.thermalState = SystemResourceReadings::ThermalState::serious;
    hot.lowPowerMode = true;
    EXPECT_EQ(LocalResourceEnvironment::fromReadings(hot, std::nullopt).pressure, P::serious);
    EXPECT_EQ(LocalResourceEnvironment::fromReadings(hot, P::fair).pressure, P::fair); // a given pressure wins
    EXPECT_TRUE(LocalResourceEnvironment::fromReadings(hot, std::nullopt).lowPowerMode);
}

TEST(LocalResourceEnvironment, JsonLeavesOutAbsentFiguresAndRejectsUnknownPressure)
{
    const auto environment = machine(16 * GiB, P::serious, true, 3 * GiB);
    const QJsonObject object = environment.toJson();
    // An absent figure has no key at all, neither null nor 0. The round trip below relies on this:
    // a missing key reads back as an empty optional, and the environments compare equal.
    EXPECT_FALSE(object.contains(QStringLiteral("recommendedMetalWorkingSetBytes")));
    EXPECT_EQ(object.value(QStringLiteral("pressure")).toInt(), 2);
    EXPECT_EQ(LocalResourceEnvironment::fromJson(json::parseObject(json::write(object))), environment);

    // Pressure travels as a number, so a value that names no level has to throw instead of
    // becoming an invalid enum value.
    QJsonObject unknown = object;
    unknown.insert(QStringLiteral("pressure"), 4);
    EXPECT_THROW(LocalResourceEnvironment::fromJson(unknown), json::JsonError);
    // Unlike the optional memory figures, the low power flag is required: its absence is an error
    // and does not default to false.
    QJsonObject missing = object;
    missing.remove(QStringLiteral("lowPowerMode"));
    EXPECT_THROW(LocalResourceEnvironment::fromJson(missing), json::JsonError);
}

TEST(LocalResourceSnapshot, RoundTripsThroughJsonWithItsFieldNames)
{
    LocalResourceSnapshot snapshot;
    snapshot.environment = machine(16 * GiB, P::nominal, false, std::nullopt, 11 * GiB);
    snapshot.budget = {12 * GiB, 9 * GiB};
    // This value, 2^64 - 1, fits neither a qint64 nor a double exactly, so writing it as an
    // ordinary JSON number would lose it.
    snapshot.residentUnifiedBytes = resources::maximumBytes; // a saturated total survives
    snapshot.reservedLoadBytes = 3;
    LocalWorkerSnapshot w;
    w.id = LocalWorkerID("speech.fast");
    w.capability = LocalCapability::localAI;
    w.ownership = LocalWorkerOwnership::managedProcess;
    w.retention = LocalWorkerRetention::interactiveWarm;
    // Four different numbers, so that two swapped fields would show. The last one is
    // childProcessBytes, looked up by its key below.
    w.footprint = {1, 2, 3, 4};
    w.phase = LocalWorkerPhase::waitingForCompute;
    w.isResident = true;
    w.activeUseCount = 2;
    w.lastUsed = 42;
    snapshot.workers = {w};

    const QJsonObject object = snapshot.toJson();
    const QJsonObject worker = object.value(QStringLiteral("workers")).toArray().at(0).toObject();
    EXPECT_EQ(worker.value(QStringLiteral("phase")).toString(), QStringLiteral("waitingForCompute"));
    EXPECT_EQ(worker.value(QStringLiteral("footprint")).toObject().value(QStringLiteral("childProcessBytes")).toInt(), 4);
    // Goes through written text and back, which tests the writer and the parser along with the
    // field mapping.
    EXPECT_EQ(LocalResourceSnapshot::fromJson(json::parseObject(json::write(object))), snapshot);

    QJsonObject badPhase = worker;
    // Phase names are matched with their case, so the capitalised spelling must be refused.
    badPhase.insert(QStringLiteral("phase"), QStringLiteral("Working"));
    EXPECT_THROW(LocalWorkerSnapshot::fromJson(badPhase), json::JsonError);
}

TEST(LocalWorkerSnapshot, PhaseIsTheFirstThatApplies)
{
    struct Case {
        bool unloading, loading;
        qint64 working, waiting;
        bool resident;
        LocalWorkerPhase expected;
    };
    // The rows overlap on purpose. The first has a working and a waiting use on a resident worker
    // and still expects unloading; the third shows working ahead of waiting, the fourth waiting
    // ahead of ready. Registered is what is left when nothing applies.
    const std::vector<Case> cases = {
        {true, false, 1, 1, true, LocalWorkerPhase::unloading},
        {false, true, 0, 0, false, LocalWorkerPhase::reserving},
        {false, false, 1, 1, true, LocalWorkerPhase::working},
        {false, false, 0, 1, true, LocalWorkerPhase::waitingForCompute},
        {false, false, 0, 0, true, LocalWorkerPhase::ready},
        {false, false, 0, 0, false, LocalWorkerPhase::registered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.expected).toStdString());
        EXPECT_EQ(LocalWorkerSnapshot::phaseFor(c.unloading, c.loading, c.working, c.waiting, c.resident), c.expected);
    }
}

TEST(LocalResourceSnapshot, CapabilitySummaryFollowsWorkersBudgetAndPressure)
{
    auto snapshotWith = [](LocalWorkerPhase phase, bool resident, LocalResourceEnvironment environment) {
        LocalResourceSnapshot snapshot;
        snapshot.environment = environment;
        // Zero resident bytes do no harm here: that argument matters for the cap from available
        // memory, and the environments passed in carry no such figure.
        snapshot.budget = computeBudget(environment, 0);
        LocalWorkerSnapshot w;
        w.id = LocalWorkerID("w");
        w.capability = LocalCapability::voice;
        w.phase = phase;
        w.isResident = resident;
        // Keeps the count in step with the phase, so that a worker described as working also has a
        // use.
        w.activeUseCount = phase == LocalWorkerPhase::working ? 1 : 0;
        snapshot.workers = {w};
        return snapshot;
    };
    const auto calm = machine(16 * GiB, P::nominal);
    struct Case {
        const char* name;
        LocalResourceSnapshot snapshot;
        LocalCapabilityPhase expected;
    };
    // The budget for this machine is 12 GiB, so 13 GiB of reservations alone exceed it, with no
    // worker resident.
    auto overBudget = snapshotWith(LocalWorkerPhase::registered, false, calm);
    overBudget.reservedLoadBytes = 13 * GiB;
    auto saturated = snapshotWith(LocalWorkerPhase::registered, false, calm);
    // Plain addition would wrap 2^64 - 1 plus 1 to 0 and appear to fit. The sum has to stay at the
    // maximum to be seen as over budget.
    saturated.residentMetalBytes = resources::maximumBytes;
    saturated.reservedMetalBytes = 1;
    // Serious pressure and low power pause a capability whose worker is not loaded, while a
    // resident one remains ready even at critical pressure. Being over budget outranks the phase
    // the registered worker would otherwise give.
    const std::vector<Case> cases = {
        {"registered, calm", snapshotWith(LocalWorkerPhase::registered, false, calm), LocalCapabilityPhase::notReady},
        {"registered, serious", snapshotWith(LocalWorkerPhase::registered, false, machine(16 * GiB, P::serious)),
         LocalCapabilityPhase::pausedForSystem},
        {"registered, low power", snapshotWith(LocalWorkerPhase::registered, false, machine(16 * GiB, P::nominal, true)),
         LocalCapabilityPhase::pausedForSystem},
        {"resident, critical", snapshotWith(LocalWorkerPhase::ready, true, machine(16 * GiB, P::critical)),
         LocalCapabilityPhase::ready},
        {"over budget comes first", overBudget, LocalCapabilityPhase::needsMemory},
        {"a saturated total is over budget", saturated, LocalCapabilityPhase::needsMemory},
        {"working", snapshotWith(LocalWorkerPhase::working, true, calm), LocalCapabilityPhase::working},
        {"waiting", snapshotWith(LocalWorkerPhase::waitingForCompute, true, calm), LocalCapabilityPhase::waiting},
        {"unloading", snapshotWith(LocalWorkerPhase::unloading, true, calm), LocalCapabilityPhase::preparing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto summary = c.snapshot.capabilities();
        // Stops the test on a wrong size, because the next line would read past the end of an
        // empty list.
        ASSERT_EQ(summary.size(), 1u);
        EXPECT_EQ(summary[0].phase, c.expected);
    }

    // Only capabilities with workers, in declaration order.
    LocalResourceSnapshot two = snapshotWith(LocalWorkerPhase::ready, true, calm);
    two.workers[0].capability = LocalCapability::search;
    LocalWorkerSnapshot speech = two.workers[0];
    // This worker is added second and its id sorts after "w", yet it must come first below.
    // Neither insertion order nor id order would pass.
    speech.id = LocalWorkerID("z");
    speech.capability = LocalCapability::speech;
    speech.activeUseCount = 3;
    two.workers.push_back(speech);
    const auto summary = two.capabilities();
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0].capability, LocalCapability::speech);
    // One worker with three uses counts as 3 here, so the figure adds up uses, not workers.
    EXPECT_EQ(summary[0].activeWorkerCount, 3);
    EXPECT_EQ(summary[0].residentWorkerCount, 1);
    EXPECT_EQ(summary[1].capability, LocalCapability::search);
}

TEST(LocalResourceCoordinatorError, MessagesNameNeitherWorkerNorAmount)
{
    using Error = LocalResourceCoordinatorError;
    const QString couldNotStart = QStringLiteral(
        "The local capability could not start. Retry or reopen Quillmarsh. Your files have not been changed.");
    const QString busy = QStringLiteral("This local capability is busy. Wait for the current task to finish, then retry.");
    const LocalWorkerID id("speech.fast");
    // Two cases, already loading and in use, pass by waiting and get the busy text; the other five
    // share the message that the capability could not start. The id stays out of the text but
    // remains readable through workerID().
    const std::vector<std::pair<Error, QString>> cases = {
        {Error::unknownWorker(id), couldNotStart},       {Error::workerAlreadyResident(id), couldNotStart},
        {Error::workerAlreadyLoading(id), busy},         {Error::workerNotResident(id), couldNotStart},
        {Error::workerInUse(id), busy},                  {Error::invalidLoadLease(id), couldNotStart},
        {Error::externalWorkerCannotBeLoaded(id), couldNotStart},
    };
    for (const auto& [error, message] : cases) {
        EXPECT_EQ(error.userMessage(), message);
        EXPECT_EQ(error.workerID(), id);
    }
    // Equality looks past the kind of error to the worker and to the shortfall figures. The lease
    // tests depend on this when they compare a caught error with an expected one.
    EXPECT_NE(Error::unknownWorker(id), Error::unknownWorker(LocalWorkerID("other")));
    EXPECT_NE(Error::insufficientBudget({1, 2, 3, 4}), Error::insufficientBudget({1, 2, 3, 5}));
}

} // namespace
} // namespace qm
