// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/onnx/OnnxInput.h"

namespace qm {

namespace {

template <typename T>
QByteArray bytesOf(std::span<const T> values)
{
    return QByteArray(reinterpret_cast<const char*>(values.data()), qsizetype(values.size_bytes()));
}

} // namespace

OnnxInput OnnxInput::floats(std::string name, std::vector<std::int64_t> shape, std::span<const float> values)
{
    return {std::move(name), ElementType::float32, std::move(shape), bytesOf(values)};
}

OnnxInput OnnxInput::int64s(std::string name, std::vector<std::int64_t> shape, std::span<const std::int64_t> values)
{
    return {std::move(name), ElementType::int64, std::move(shape), bytesOf(values)};
}

OnnxInput OnnxInput::integers(std::string name, ElementType type, std::vector<std::int64_t> shape,
                              std::span<const std::int64_t> values)
{
    if (type != ElementType::int32)
        return int64s(std::move(name), std::move(shape), values);
    const std::vector<std::int32_t> narrow(values.begin(), values.end());
    return {std::move(name), ElementType::int32, std::move(shape), bytesOf(std::span<const std::int32_t>(narrow))};
}

std::int64_t OnnxInput::elementCount() const
{
    std::int64_t count = 1;
    for (std::int64_t dimension : shape) {
        if (dimension < 0)
            return -1;
        count *= dimension;
    }
    return count;
}

std::size_t OnnxInput::elementSize() const
{
    static_assert(sizeof(float) == sizeof(std::int32_t));
    return type == ElementType::int64 ? sizeof(std::int64_t) : sizeof(float);
}

} // namespace qm
