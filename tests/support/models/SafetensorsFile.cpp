// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/models/SafetensorsFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <ggml.h>

#include <cstring>

namespace qm::test {
namespace {

// Maps a safetensors file and describes its tensors as pointers into the mapping. `open` checks
// each tensor's byte range against the file's length and against the element size given here, and
// gives up the whole file at the first mismatch. A size of 0 stands for a type that `floats`
// cannot widen, so a new type needs an entry here and a branch there.
int elementSize(const QString& dtype)
{
    if (dtype == u"F32"_qs)
        return 4;
    if (dtype == u"F16"_qs || dtype == u"BF16"_qs)
        return 2;
    return 0;
}

} // namespace

std::int64_t SafetensorsFile::Tensor::count() const
{
    // Starting at 1 makes an empty shape a scalar with one value, while a dimension of 0 gives
    // none.
    std::int64_t count = 1;
    for (const std::int64_t dimension : shape)
        count *= dimension;
    return count;
}

std::vector<float> SafetensorsFile::Tensor::floats() const
{
    const auto n = static_cast<std::size_t>(count());
    std::vector<float> values(n);
    if (dtype == u"F32"_qs) {
        std::memcpy(values.data(), data, n * sizeof(float));
    } else if (dtype == u"F16"_qs) {
        ggml_fp16_to_fp32_row(reinterpret_cast<const ggml_fp16_t*>(data), values.data(), std::int64_t(n));
    } else {
        // bfloat16 is the upper half of a single-precision number.
        for (std::size_t i = 0; i < n; ++i) {
            std::uint16_t half = 0;
            std::memcpy(&half, data + 2 * i, 2);
            // For example, the half 0x3F80 becomes 0x3F800000, which is 1.0.
            const std::uint32_t bits = std::uint32_t(half) << 16;
            std::memcpy(&values[i], &bits, 4);
        }
    }
    return values;
}

std::optional<SafetensorsFile> SafetensorsFile::open(const QString& path, QString& error)
{
    SafetensorsFile file;
    file.m_file = std::make_unique<QFile>(path);
    if (!file.m_file->open(QIODevice::ReadOnly)) {
        error = u"cannot open "_qs + path;
        return std::nullopt;
    }
    const qint64 size = file.m_file->size();
    // The length check keeps the 8-byte header size that is read next inside the mapping.
    const uchar* data = size >= 8 ? file.m_file->map(0, size) : nullptr;
    if (!data) {
        error = u"cannot map "_qs + path;
        return std::nullopt;
    }
    std::uint64_t headerSize = 0;
    std::memcpy(&headerSize, data, 8);
    if (headerSize > std::uint64_t(size - 8)) {
        error = u"the weights file's header is longer than the file"_qs;
        return std::nullopt;
    }
    const qint64 dataStart = 8 + qint64(headerSize);
    const QJsonObject header =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 8, qsizetype(headerSize)))
            .object();
    for (auto it = header.begin(); it != header.end(); ++it) {
        if (it.key() == u"__metadata__"_qs)
            continue;
        const QJsonObject described = it.value().toObject();
        Tensor tensor;
        tensor.name = it.key();
        tensor.dtype = described.value(u"dtype"_qs).toString();
        for (const QJsonValue dimension : described.value(u"shape"_qs).toArray())
            tensor.shape.push_back(dimension.toInteger());
        const QJsonArray offsets = described.value(u"data_offsets"_qs).toArray();
        // Offsets count from the end of the header: with a header of 100 bytes, [0, 16] is bytes
        // 108 to 124 of the file, which fits an F32 tensor of shape [2, 2].
        const qint64 begin = dataStart + offsets.at(0).toInteger();
        const qint64 end = dataStart + offsets.at(1).toInteger();
        if (elementSize(tensor.dtype) == 0) {
            error = tensor.name + u" is stored as "_qs + tensor.dtype + u", which no conversion reads"_qs;
            return std::nullopt;
        }
        if (begin > end || end > size || tensor.count() * elementSize(tensor.dtype) != end - begin) {
            error = tensor.name + u"'s data does not match its shape or lies outside the file"_qs;
            return std::nullopt;
        }
        // The pointer lives as long as the mapping. Moving the SafetensorsFile keeps it valid,
        // since the QFile stays where it is on the heap.
        tensor.data = data + begin;
        tensor.bytes = end - begin;
        file.m_tensors.push_back(std::move(tensor));
    }
    return file;
}

const SafetensorsFile::Tensor* SafetensorsFile::find(const QString& name) const
{
    for (const Tensor& tensor : m_tensors) {
        if (tensor.name == name)
            return &tensor;
    }
    return nullptr;
}

} // namespace qm::test
