// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/ReadAloudHooks.h"

namespace qm {

// Supplies the default answers and one shared object that gives them; with these, a reading uses a
// preset voice and no installed local voice is reported.
std::optional<ReadAloudHooks::SynthesisReference> ReadAloudHooks::synthesisReference(bool)
{
    return std::nullopt;
}

bool ReadAloudHooks::hasHardwareSnapshot()
{
    return false;
}

void ReadAloudHooks::scanHardware(std::function<void()> done)
{
    // Must be called even though nothing is scanned, because the waiting reading starts only from
    // this callback.
    done();
}

bool ReadAloudHooks::localVoiceInstalledAtLastScan()
{
    return false;
}

void ReadAloudHooks::reportOperationFailure(const QString&)
{
}

ReadAloudHooks& ReadAloudHooks::none()
{
    static ReadAloudHooks hooks;
    return hooks;
}

} // namespace qm
