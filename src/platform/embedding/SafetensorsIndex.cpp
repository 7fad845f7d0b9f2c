// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/SafetensorsIndex.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace qm {

namespace {

// The format caps its header at 100 MB; a sentence encoder's is a few kilobytes.
constexpr std::uint64_t maximumHeaderBytes = 100'000'000;

void tell(QString* failure, const QString& reason)
{
    if (failure)
        *failure = reason;
}

// The width in bytes of one element, or 0 for a type name not listed; tensorOf refuses an entry on
// that 0.
std::int64_t elementBytes(const std::string& type)
{
    if (type == "F64" || type == "I64" || type == "U64")
        return 8;
    if (type == "F32" || type == "I32" || type == "U32")
        return 4;
    if (type == "F16" || type == "BF16" || type == "I16" || type == "U16")
        return 2;
    if (type == "I8" || type == "U8" || type == "BOOL")
        return 1;
    return 0;
}

// The tensor of one header entry, with its offset from the start of the data.
std::optional<SafetensorsIndex::Tensor> tensorOf(const QJsonObject& entry)
{
    SafetensorsIndex::Tensor tensor;
    tensor.type = entry.value(u"dtype"_qs).toString().toStdString();
    const std::int64_t size = elementBytes(tensor.type);
    const QJsonArray offsets = entry.value(u"data_offsets"_qs).toArray();
    if (size == 0 || offsets.size() != 2)
        return std::nullopt;
    // Starting from 1 makes an empty shape count as a scalar with one element.
    std::int64_t count = 1;
    for (const QJsonValue dimension : entry.value(u"shape"_qs).toArray()) {
        // The fallback of -1 turns a dimension that is not a number into one the next test
        // refuses.
        const double value = dimension.toDouble(-1);
        if (value < 0 || value > 1e12 || count > (std::int64_t(1) << 40))
            return std::nullopt;
        tensor.shape.push_back(std::int64_t(value));
        count *= tensor.shape.back();
    }
    const double begin = offsets.at(0).toDouble(-1);
    const double end = offsets.at(1).toDouble(-1);
    // The byte range must be exactly what type and shape call for: F32 with shape [2, 3] needs 6 *
    // 4 = 24 bytes, so offsets [0, 24] pass and [0, 20] do not. Whole numbers up to 1e15 are exact
    // in a double, so the conversions lose nothing.
    if (begin < 0 || end < begin || end > 1e15 || std::int64_t(end) - std::int64_t(begin) != count * size)
        return std::nullopt;
    tensor.offset = std::int64_t(begin);
    tensor.length = std::int64_t(end) - std::int64_t(begin);
    return tensor;
}

} // namespace

std::optional<SafetensorsIndex> SafetensorsIndex::read(const QString& path, QString* failure)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        tell(failure, u"the weights cannot be read: "_qs + path);
        return std::nullopt;
    }
    // The file opens with the header's length as 8 little-endian bytes, followed by the JSON and
    // then the tensor data.
    const QByteArray prefix = file.read(8);
    const std::uint64_t headerBytes = prefix.size() == 8 ? qFromLittleEndian<quint64>(prefix.constData()) : 0;
    // The zero test comes first for a reason: a file shorter than 8 bytes sets headerBytes to 0
    // and stops there, before the unsigned subtraction could wrap around.
    if (headerBytes == 0 || headerBytes > maximumHeaderBytes || headerBytes > std::uint64_t(file.size()) - 8) {
        tell(failure, u"the weights have no safetensors header: "_qs + path);
        return std::nullopt;
    }
    const QJsonDocument header = QJsonDocument::fromJson(file.read(qint64(headerBytes)));
    if (!header.isObject()) {
        tell(failure, u"the weights' header is not JSON: "_qs + path);
        return std::nullopt;
    }
    const std::int64_t dataStart = 8 + std::int64_t(headerBytes);
    const std::int64_t dataBytes = file.size() - dataStart;
    SafetensorsIndex index;
    const QJsonObject entries = header.object();
    // One entry that does not fit rejects the whole file, so a returned index has no gaps left by
    // bad entries.
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it.key() == u"__metadata__"_qs)
            continue;
        auto tensor = tensorOf(it.value().toObject());
        // Compared while the offset still counts from the start of the data, as dataBytes does;
        // the shift to a file position must come after. With a 100-byte header, offset 0 becomes
        // 108.
        if (!tensor || tensor->offset + tensor->length > dataBytes) {
            tell(failure, u"the weights' entry for %1 does not fit the file"_qs.arg(it.key()));
            return std::nullopt;
        }
        tensor->offset += dataStart;
        index.m_tensors.emplace(it.key().toStdString(), std::move(*tensor));
    }
    return index;
}

// The pointer refers into the index's own map, so it must not outlive the index. An unknown name
// gives null.
const SafetensorsIndex::Tensor* SafetensorsIndex::find(const std::string& name) const
{
    const auto found = m_tensors.find(name);
    return found == m_tensors.end() ? nullptr : &found->second;
}

} // namespace qm
