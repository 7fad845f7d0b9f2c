// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/GgmlModelFileShape.h"

#include <QFile>
#include <QHash>

#include <ggml.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

namespace {

constexpr std::uint32_t ggmlMagic = 0x67676d6c;
constexpr int maximumDimensions = 4;
// Longer than any tensor name, model type or vocabulary word of the formats.
constexpr std::int32_t maximumNameLength = 1024;

// Reads little-endian int32 fields and skips bytes, never past the file's end.
class FieldReader {
public:
    explicit FieldReader(QFile& file) : m_file(file), m_left(file.size() - file.pos()) {}

    std::optional<std::int32_t> number()
    {
        std::int32_t value = 0;
        if (m_left < qint64(sizeof value) || m_file.read(reinterpret_cast<char*>(&value), sizeof value) != sizeof value)
            return std::nullopt;
        m_left -= qint64(sizeof value);
        return value;
    }
    // A figure the format requires to be at least `least`.
    std::optional<std::int32_t> atLeast(std::int32_t least)
    {
        const std::optional<std::int32_t> value = number();
        return value && *value >= least ? value : std::nullopt;
    }
    std::optional<QByteArray> bytes(qint64 count)
    {
        if (count < 0 || count > m_left)
            return std::nullopt;
        QByteArray read = m_file.read(count);
        if (read.size() != count)
            return std::nullopt;
        m_left -= count;
        return read;
    }
    bool skip(qint64 count)
    {
        if (count < 0 || count > m_left || !m_file.seek(m_file.pos() + count))
            return false;
        m_left -= count;
        return true;
    }
    qint64 left() const { return m_left; }

private:
    QFile& m_file;
    qint64 m_left;
};

struct Tensor {
    std::array<qint64, maximumDimensions> extents{1, 1, 1, 1};
    qint64 elements = 1;
};

// One tensor record: its dimensions, name and type, then its data, which must
// lie inside the file.
std::optional<std::pair<QByteArray, Tensor>> readTensor(FieldReader& in)
{
    const std::optional<std::int32_t> dimensions = in.number();
    const std::optional<std::int32_t> nameLength = in.number();
    const std::optional<std::int32_t> type = in.number();
    if (!dimensions || *dimensions < 0 || *dimensions > maximumDimensions || !nameLength || *nameLength <= 0
        || *nameLength > maximumNameLength || !type || *type < 0 || *type >= GGML_TYPE_COUNT)
        return std::nullopt;
    const auto ggmlType = ggml_type(*type);
    const qint64 block = ggml_blck_size(ggmlType);
    const qint64 blockBytes = qint64(ggml_type_size(ggmlType));
    if (block <= 0 || blockBytes <= 0)
        return std::nullopt;
    Tensor tensor;
    for (int d = 0; d < *dimensions; ++d) {
        const std::optional<std::int32_t> extent = in.atLeast(1);
        // No tensor holds more elements than the file has bytes, at any type.
        if (!extent || tensor.elements > (in.left() + 1) * block / *extent)
            return std::nullopt;
        tensor.extents[std::size_t(d)] = *extent;
        tensor.elements *= *extent;
    }
    std::optional<QByteArray> name = in.bytes(*nameLength);
    if (!name || tensor.elements % block != 0 || !in.skip(tensor.elements / block * blockBytes))
        return std::nullopt;
    return std::pair{*std::move(name), tensor};
}

// Every tensor record up to the file's end, which must fall at a record's end.
std::optional<QHash<QByteArray, Tensor>> readTensors(FieldReader& in, qint64& elements)
{
    QHash<QByteArray, Tensor> tensors;
    elements = 0;
    while (in.left() > 0) {
        std::optional<std::pair<QByteArray, Tensor>> tensor = readTensor(in);
        if (!tensor || tensors.contains(tensor->first))
            return std::nullopt;
        elements += tensor->second.elements;
        tensors.insert(tensor->first, tensor->second);
    }
    return tensors;
}

bool opened(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::uint32_t magic = 0;
    return file.read(reinterpret_cast<char*>(&magic), sizeof magic) == sizeof magic && magic == ggmlMagic;
}

bool hasExtents(const QHash<QByteArray, Tensor>& tensors, const char* name, std::array<qint64, 3> extents)
{
    const auto found = tensors.constFind(QByteArray(name));
    return found != tensors.constEnd() && found->extents[0] == extents[0] && found->extents[1] == extents[1]
           && found->extents[2] == extents[2] && found->extents[3] == 1;
}

} // namespace

bool GgmlModelFileShape::isVoiceActivityModel(const QString& path)
{
    QFile file(path);
    if (!opened(file))
        return false;
    FieldReader in(file);
    const std::optional<std::int32_t> typeLength = in.atLeast(1);
    if (!typeLength || *typeLength > maximumNameLength || !in.skip(*typeLength))
        return false;
    for (int field = 0; field < 5; ++field) // the version's three parts, the window and the context
        if (!in.number())
            return false;
    // The loader reads four encoder layers whatever the count says, and
    // makes one tensor of each layer's kernel × inputs × outputs.
    constexpr std::int32_t encoderLayers = 4;
    if (in.number() != encoderLayers)
        return false;
    double expected = 256.0 * 258.0 + 1.0; // the STFT basis and the final bias, which no figure sizes
    for (int layer = 0; layer < encoderLayers; ++layer) {
        const std::optional<std::int32_t> inputs = in.atLeast(1);
        const std::optional<std::int32_t> outputs = in.atLeast(1);
        const std::optional<std::int32_t> kernel = in.atLeast(1);
        if (!inputs || !outputs || !kernel)
            return false;
        expected += double(*kernel) * *inputs * *outputs + *outputs;
    }
    const std::optional<std::int32_t> lstmInputs = in.atLeast(1);
    const std::optional<std::int32_t> lstmHidden = in.atLeast(1);
    const std::optional<std::int32_t> finalInputs = in.atLeast(1);
    const std::optional<std::int32_t> finalOutputs = in.atLeast(1);
    if (!lstmInputs || !lstmHidden || !finalInputs || !finalOutputs)
        return false;
    expected += 2.0 * (double(*lstmHidden) * 4.0 * *lstmHidden + 4.0 * *lstmHidden) + *finalInputs;
    qint64 elements = 0;
    const std::optional<QHash<QByteArray, Tensor>> tensors = readTensors(in, elements);
    // 1 STFT tensor, a weight and a bias per encoder layer, 4 LSTM tensors, 2 final ones.
    return tensors && tensors->size() == encoderLayers * 2 + 7 && expected <= double(elements);
}

bool GgmlModelFileShape::isWhisperModel(const QString& path)
{
    QFile file(path);
    if (!opened(file))
        return false;
    FieldReader in(file);
    std::array<std::int32_t, 10> figures{};
    for (std::int32_t& figure : figures) {
        const std::optional<std::int32_t> read = in.atLeast(1);
        if (!read)
            return false;
        figure = *read;
    }
    const auto [vocabulary, audioContext, audioState, audioHeads, audioLayers, textContext, textState, textHeads,
                textLayers, mels] = figures;
    if (!in.atLeast(0) || audioState % audioHeads != 0 || textState % textHeads != 0) // the weight type
        return false;
    const std::optional<std::int32_t> filterMels = in.atLeast(1);
    const std::optional<std::int32_t> filterBins = in.atLeast(1);
    if (!filterMels || !filterBins)
        return false;
    // Two 31-bit figures multiply within 62 bits; the bytes they size are
    // compared with what is left before they are counted.
    const qint64 filterCells = qint64(*filterMels) * *filterBins;
    if (filterCells > in.left() / qint64(sizeof(float)) || !in.skip(filterCells * qint64(sizeof(float))))
        return false;
    const std::optional<std::int32_t> words = in.atLeast(0);
    if (!words || *words > in.left() / qint64(sizeof(std::int32_t)))
        return false;
    for (std::int32_t word = 0; word < *words; ++word) {
        const std::optional<std::int32_t> length = in.atLeast(0);
        if (!length || *length > maximumNameLength || !in.skip(*length))
            return false;
    }
    qint64 elements = 0;
    const std::optional<QHash<QByteArray, Tensor>> tensors = readTensors(in, elements);
    // What the loader makes per layer and around them; every figure that
    // sizes what it allocates is the extent of a tensor the file holds.
    const qint64 tensorCount = 11 + 15 * qint64(audioLayers) + 24 * qint64(textLayers);
    return tensors && tensors->size() == tensorCount
           && hasExtents(*tensors, "encoder.positional_embedding", {audioState, audioContext, 1})
           && hasExtents(*tensors, "encoder.conv1.weight", {3, mels, audioState})
           && hasExtents(*tensors, "decoder.positional_embedding", {textState, textContext, 1})
           && hasExtents(*tensors, "decoder.token_embedding.weight", {textState, vocabulary, 1});
}

} // namespace qm
