// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/capture/SystemAudioRecorder.h"
#include "support/EventLoop.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qm::test {

// Runs a start of `recorder` to its end on the main thread; gives its failure, if any.
inline std::exception_ptr startAndWait(SystemAudioRecorder& recorder, const std::optional<QStringList>& appIDs)
{
    bool finished = false;
    std::exception_ptr failure;
    recorder.start(appIDs, [&](std::exception_ptr error) {
        failure = error;
        finished = true;
    });
    EXPECT_TRUE(QM_PUMP_UNTIL(finished));
    return failure;
}

// Runs a stop of `recorder` to its end; gives the samples it handed over.
inline std::vector<float> stopAndWait(SystemAudioRecorder& recorder)
{
    bool finished = false;
    std::vector<float> samples;
    recorder.stop([&](std::vector<float> taken) {
        samples = std::move(taken);
        finished = true;
    });
    EXPECT_TRUE(QM_PUMP_UNTIL(finished));
    return samples;
}

inline float peakOf(const std::vector<float>& samples)
{
    float peak = 0;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

} // namespace qm::test
