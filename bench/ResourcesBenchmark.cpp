// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the hot paths every local engine goes through: taking and handing
// back an uncontended compute permit, and a use lease on a resident worker.
#include "BenchmarkMain.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/UseLease.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

using Workload = qm::LocalComputeCoordinator::Workload;

void BM_UncontendedPermit(benchmark::State& state)
{
    auto coordinator = qm::LocalComputeCoordinator::create();
    for (auto _ : state) {
        auto permit = coordinator->acquire(Workload::fileSpeech);
        permit->release();
        benchmark::DoNotOptimize(permit);
    }
}
BENCHMARK(BM_UncontendedPermit);

// With and without a snapshot observer: every use publishes three snapshots.
void BM_UseLease(benchmark::State& state)
{
    qm::LocalResourceEnvironment environment;
    environment.physicalMemoryBytes = 16ull << 30;
    auto coordinator = qm::LocalResourceCoordinator::create(qm::LocalComputeCoordinator::create(), environment);
    for (int i = 0; i < 8; ++i) {
        qm::LocalWorkerDescriptor worker;
        worker.id = qm::LocalWorkerID(QStringLiteral("bench.worker.%1").arg(i));
        worker.footprint.residentBytes = 256ull << 20;
        coordinator->registerWorker(worker, true);
    }
    const auto observer = state.range(0) ? coordinator->observeSnapshots() : nullptr;
    const qm::LocalWorkerID id(QStringLiteral("bench.worker.3"));
    for (auto _ : state) {
        auto lease = coordinator->acquireUse(id, Workload::interactiveSpeech);
        lease->release();
        benchmark::DoNotOptimize(lease);
    }
}
BENCHMARK(BM_UseLease)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return qm::bench::runBenchmarks(argc, argv);
}
