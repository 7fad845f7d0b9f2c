// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperCppProcessor.h"

namespace qm {

bool WhisperCppProcessor::isSupported()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("f16c")
        && __builtin_cpu_supports("bmi2");
#else
    return true;
#endif
}

} // namespace qm
