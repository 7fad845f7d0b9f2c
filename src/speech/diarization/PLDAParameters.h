// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace qm {

// Reads the PLDA psi vector of the offline diarizer's pack file
// "plda-parameters.json": tensors → psi → data_base64, little-endian 32-bit
// floats widened to double, in file order. Other members are ignored.
// Throws std::runtime_error when the file cannot be read, json::JsonError when
// it is not JSON, and DiarizationError code 1 (shape, base64, byte count) or
// code 2 (a NaN or infinite value).
std::vector<double> loadPLDAParameters(const QString& path);

} // namespace qm
