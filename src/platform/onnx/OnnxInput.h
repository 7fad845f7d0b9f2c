// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qm {

// One named input of a model run: raw little-endian bytes with an explicit
// element type and shape. The bytes are copied once here so the caller's
// buffer need not outlive the run.
struct OnnxInput {
    enum class ElementType { float32, int64, int32 };

    std::string name;
    ElementType type = ElementType::float32;
    std::vector<std::int64_t> shape;
    QByteArray bytes;

    static OnnxInput floats(std::string name, std::vector<std::int64_t> shape, std::span<const float> values);
    static OnnxInput int64s(std::string name, std::vector<std::int64_t> shape, std::span<const std::int64_t> values);
    // Integers in the width `type` names (int64 or int32), for graphs that
    // declare either for the same input.
    static OnnxInput integers(std::string name, ElementType type, std::vector<std::int64_t> shape,
                              std::span<const std::int64_t> values);

    // The element count the shape asks for (1 for a scalar), or -1 when a
    // dimension is negative.
    std::int64_t elementCount() const;
    std::size_t elementSize() const;
};

} // namespace qm
