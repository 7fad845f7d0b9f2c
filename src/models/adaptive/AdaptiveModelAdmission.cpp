// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveModelAdmission.h"

#include "models/adaptive/AdaptiveEngineAvailability.h"

#include <QJsonArray>

#include <limits>

namespace qm {

namespace {

// The ceiling at which disk sums stop. A total held there still compares as larger than any
// smaller amount of free space, whereas a wrapped, negative one would seem to fit.
constexpr qint64 maximumBytes = std::numeric_limits<qint64>::max();

qint64 saturatingAdd(qint64 a, qint64 b)
{
    // The test subtracts before anything is added, as signed overflow is undefined. `b` must not
    // be negative, or the subtraction itself would overflow. With a = maximumBytes - 5 and b = 10
    // the result is maximumBytes.
    return a > maximumBytes - b ? maximumBytes : a + b;
}

qint64 modelBytes(const AdaptiveModelSpec& model)
{
    // Takes the larger of the two sizes, not their sum: a download of 3 GB that installs to 4 GB
    // counts as 4. Negative sizes count as 0.
    return std::max<qint64>(std::max(model.downloadBytes, model.installedBytes), 0);
}

// The system recogniser comes with the operating system: it downloads
// nothing and needs no room on the disk.
bool needsDisk(const AdaptiveModelSpec& model)
{
    return model.runtime != AdaptiveModelRuntime::system;
}

// A model whose engine can run on the processor runs there when the computer
// has no GPU device: it then needs cores, and its working set comes out of the
// memory already checked.
bool runsOnProcessor(const AdaptiveModelSpec& model, const MacHardwareSnapshot& hardware)
{
    // A minimumProcessorCount of 0 rules this path out. A model that states no GPU minimum takes
    // it even on a computer with a GPU.
    return model.minimumProcessorCount > 0 && (!model.minimumMetalWorkingSetBytes || !hardware.metalDeviceName);
}

// Appends every miss instead of stopping at the first, so too little memory and a wrong
// architecture are reported together. Having exactly the minimum passes each comparison.
void checkHardware(const AdaptiveModelSpec& model, const MacHardwareSnapshot& hardware,
                   std::vector<AdaptiveAdmissionFailure>& failures)
{
    if (model.requiresAppleSilicon && hardware.architecture != MacHardwareSnapshot::Architecture::arm64)
        failures.push_back(AdaptiveAdmissionFailure::unsupportedArchitecture(hardware.architecture));
    if (hardware.physicalMemoryBytes < model.minimumRAMBytes)
        failures.push_back(AdaptiveAdmissionFailure::insufficientRAM(model.minimumRAMBytes,
                                                                     hardware.physicalMemoryBytes));
    if (runsOnProcessor(model, hardware)) {
        if (hardware.activeProcessorCount < model.minimumProcessorCount)
            failures.push_back(AdaptiveAdmissionFailure::insufficientProcessors(model.minimumProcessorCount,
                                                                                hardware.activeProcessorCount));
        // Leaves before the GPU checks, which would otherwise refuse the model for the very device
        // it can do without.
        return;
    }
    if (!model.minimumMetalWorkingSetBytes)
        return;
    // A missing device name means there is no GPU. An unknown working set is treated as too small
    // and handed on as unknown; its test must stay ahead of the comparison, which reads the value.
    if (!hardware.metalDeviceName) {
        failures.push_back(AdaptiveAdmissionFailure::metalUnavailable());
    } else if (!hardware.metalRecommendedWorkingSetBytes
               || *hardware.metalRecommendedWorkingSetBytes < *model.minimumMetalWorkingSetBytes) {
        failures.push_back(AdaptiveAdmissionFailure::insufficientMetalWorkingSet(
            *model.minimumMetalWorkingSetBytes, hardware.metalRecommendedWorkingSetBytes));
    }
}

} // namespace

AdaptiveModelAdmission admitModel(const AdaptiveModelSpec& model, const MacHardwareSnapshot& hardware,
                                  bool isInstalled, const AdaptiveEngineAvailability& availability)
{
    AdaptiveModelAdmission admission{model.id, 0, {}};
    // An installed model still has to leave the headroom free, but its own size is no longer asked
    // for. A system model keeps the 0 set above and skips the disk check at the end.
    if (needsDisk(model))
        admission.requiredFreeDiskBytes =
            isInstalled ? diskHeadroomBytes : saturatingAdd(modelBytes(model), diskHeadroomBytes);
    // Pushed before the hardware checks so that it leads the list. The other checks still run and
    // may add their own failures.
    if (const std::optional<QString> reason = availability.unavailableReason(model))
        admission.failures.push_back(AdaptiveAdmissionFailure::engineUnavailable(*reason));
    checkHardware(model, hardware, admission.failures);
    if (needsDisk(model) && hardware.freeDiskBytes < admission.requiredFreeDiskBytes)
        admission.failures.push_back(
            AdaptiveAdmissionFailure::insufficientDisk(admission.requiredFreeDiskBytes, hardware.freeDiskBytes));
    return admission;
}

std::vector<AdaptiveModelDecision> adaptiveDecisions(const std::vector<AdaptiveModelID>& ids,
                                                     const MacHardwareSnapshot& hardware,
                                                     const AdaptiveModelIDs& installed,
                                                     const AdaptiveEngineAvailability& availability)
{
    std::vector<AdaptiveModelDecision> decisions;
    decisions.reserve(ids.size());
    for (AdaptiveModelID id : ids) {
        const AdaptiveModelSpec& model = AdaptiveModelSpec::spec(id);
        // Each model is judged alone against the whole free disk space. Several may pass singly
        // and yet not fit together; planDiskAdmission adds them up.
        decisions.push_back({model, admitModel(model, hardware, installed.contains(id), availability)});
    }
    return decisions;
}

std::optional<AdaptiveModelDecision> admittedDecision(AdaptiveModelID id, const MacHardwareSnapshot& hardware,
                                                      const AdaptiveModelIDs& installed,
                                                      const AdaptiveEngineAvailability& availability)
{
    // One id in gives one decision out, so front() has an element to return.
    AdaptiveModelDecision decision = adaptiveDecisions({id}, hardware, installed, availability).front();
    if (!decision.isAdmitted())
        return std::nullopt;
    return decision;
}

AdaptivePlanDiskAdmission planDiskAdmission(const std::vector<AdaptiveModelDecision>& decisions,
                                            const MacHardwareSnapshot& hardware, const AdaptiveModelIDs& installed)
{
    // A model that is not admitted is never downloaded, and one already
    // installed downloads nothing: neither takes room. The headroom is kept
    // free for the models' working files, so it is asked also of a set that
    // is already installed.
    AdaptiveModelIDs counted;
    qint64 bytes = 0;
    for (const AdaptiveModelDecision& decision : decisions) {
        const AdaptiveModelSpec& model = decision.model;
        // The insert has to be the last condition: it records the id as a side effect, and thanks
        // to short-circuiting only for models that take room. It reports false for an id already
        // counted, so a model used by two decisions adds its bytes once.
        if (!decision.isAdmitted() || !needsDisk(model) || installed.contains(model.id)
            || !counted.insert(model.id).second)
            continue;
        bytes = saturatingAdd(bytes, modelBytes(model));
    }
    // The headroom is added once for the whole plan: with models of 3 and 5 GB and a headroom of
    // 2, the plan would ask for 10, not 12. A negative free space is passed on as 0.
    return {saturatingAdd(bytes, diskHeadroomBytes), std::max<qint64>(hardware.freeDiskBytes, 0)};
}

std::optional<QString> AdaptiveModelAdmission::engineUnavailableReason() const
{
    // Searches by kind and does not rely on the engine failure being first.
    for (const AdaptiveAdmissionFailure& failure : failures) {
        if (failure.kind == AdaptiveAdmissionFailure::Kind::engineUnavailable)
            return failure.reason;
    }
    return std::nullopt;
}

QJsonObject AdaptiveModelAdmission::toJson() const
{
    QJsonArray failureList;
    for (const AdaptiveAdmissionFailure& failure : failures)
        failureList.append(failure.toJson());
    // Byte counts are written as doubles, as in the failures' own JSON. A model without failures
    // gets an empty array, and the order of the failures is kept.
    return {{u"modelID"_qs, rawValue(modelID)},
            {u"requiredFreeDiskBytes"_qs, double(requiredFreeDiskBytes)},
            {u"failures"_qs, failureList}};
}

} // namespace qm
