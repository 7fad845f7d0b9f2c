// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperCppProcessor.h"

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace qm {

bool WhisperCppProcessor::isSupported()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        return false;
    // F16C and BMI2 are read from CPUID itself: clang 14 knows neither
    // name in __builtin_cpu_supports. AVX2 above already means the system
    // saves the vector registers these instructions use.
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_F16C))
        return false;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) && (ebx & bit_BMI2);
#else
    return true;
#endif
}

} // namespace qm
