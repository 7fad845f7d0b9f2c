// SPDX-License-Identifier: GPL-3.0-or-later
// The offline diarizer pack's "plda-parameters.json", read into the PLDA psi
// vector.

#include "FuzzInputFile.h"
#include "speech/diarization/PLDAParameters.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("plda-parameters.json"));
    try {
        qm::loadPLDAParameters(path);
    } catch (const std::exception&) {
        // A damaged pack file fails speaker detection, not the process.
    }
    return 0;
}
