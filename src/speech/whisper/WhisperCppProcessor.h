// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The processor features whisper.cpp is built for here (cmake/WhisperCpp.cmake:
// x86-64 with AVX2, FMA, F16C and BMI2, no -march=native). Checked before any
// of its code runs, since an older processor would stop on an illegal
// instruction instead of failing with a message.
class WhisperCppProcessor {
public:
    static bool isSupported();
};

} // namespace qm
