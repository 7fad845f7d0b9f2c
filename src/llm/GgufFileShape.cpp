// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/GgufFileShape.h"

#include <QFile>

#include <cstdint>
#include <cstring>

namespace qm {

namespace {

// The magic, the version, the tensor count and the metadata count.
constexpr qint64 headerBytes = 4 + 4 + 8 + 8;
// The least a tensor's entry takes: an empty name's length, one dimension
// with its count, a type and an offset.
constexpr std::uint64_t leastTensorEntry = 8 + 4 + 8 + 4 + 8;
// The least a metadata entry takes: an empty key's length, a type and a byte.
constexpr std::uint64_t leastMetadataEntry = 8 + 4 + 1;

} // namespace

bool GgufFileShape::isGguf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < headerBytes)
        return false;
    const QByteArray header = file.read(headerBytes);
    if (header.size() != headerBytes || !header.startsWith("GGUF"))
        return false;
    std::uint32_t version = 0;
    std::uint64_t tensors = 0;
    std::uint64_t metadata = 0;
    std::memcpy(&version, header.constData() + 4, sizeof version);
    std::memcpy(&tensors, header.constData() + 8, sizeof tensors);
    std::memcpy(&metadata, header.constData() + 16, sizeof metadata);
    const auto rest = std::uint64_t(file.size() - headerBytes);
    return (version == 2 || version == 3) && tensors <= rest / leastTensorEntry && metadata <= rest / leastMetadataEntry
           && tensors * leastTensorEntry + metadata * leastMetadataEntry <= rest;
}

} // namespace qm
