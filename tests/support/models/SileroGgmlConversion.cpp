// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/models/SileroGgmlConversion.h"

#include "support/models/TorchScriptTensors.h"

#include "documents/DocumentExtractorError.h"
#include "documents/archive/ZipArchive.h"

#include <QStringList>
#include <QtEndian>

#include <ggml.h>

#include <array>
#include <cstdint>
#include <stdexcept>

namespace qm::test {
namespace {

namespace archive = DocumentArchiveExtractor;

// Builds the ggml file in memory, front to back: a header of fixed numbers, then one record per
// tensor. `convert` reads the archive's pickle, gathers the listed tensors into row-major floats
// and passes them to the same writer that `write` uses. `tensorOrder` drives both the gathering
// and the writing, so it is at once the file's order and the list of tensors that have to be
// present. The helpers throw std::runtime_error, and the two public functions turn that into an
// empty result with `error` set.
constexpr std::int32_t ggmlMagic = 0x67676d6c;

// Writes four bytes, lowest first, whatever the host's byte order.
void appendInt(QByteArray& out, std::int32_t value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    out.append(raw, 4);
}

// The network's fixed dimensions, as whisper.cpp's loader reads them.
void writeHeader(QByteArray& out, const QStringList& version)
{
    appendInt(out, ggmlMagic);
    const QByteArray type = "silero-16k";
    // The name goes out as its length, here 10, and then its bytes with no terminator.
    appendInt(out, std::int32_t(type.size()));
    out.append(type);
    for (const QString& part : version)
        appendInt(out, part.toInt());
    appendInt(out, 512); // window
    appendInt(out, 64);  // context
    appendInt(out, 4);   // encoder layers
    // The rows chain: the second number of each is the first of the next (128, 64, 64), and the
    // last row's 128 is the LSTM's input below.
    constexpr std::array<std::array<std::int32_t, 3>, 4> layers{
        {{129, 128, 3}, {128, 64, 3}, {64, 64, 3}, {64, 128, 3}}};
    for (const auto& layer : layers)
        for (const std::int32_t value : layer)
            appendInt(out, value);
    for (const std::int32_t value : {128, 128, 128, 1}) // LSTM in and hidden, final convolution in and out
        appendInt(out, value);
}

// Fifteen names: a weight and a bias for each of four encoder layers, four LSTM tensors, two of
// the final convolution and the STFT basis. Tensors of the file that are not named here are never
// looked up.
QStringList tensorOrder()
{
    QStringList names;
    for (int i = 0; i < 4; ++i)
        names << u"_model.encoder.%1.reparam_conv.weight"_qs.arg(i) << u"_model.encoder.%1.reparam_conv.bias"_qs.arg(i);
    names << u"_model.decoder.rnn.weight_ih"_qs << u"_model.decoder.rnn.weight_hh"_qs << u"_model.decoder.rnn.bias_ih"_qs
          << u"_model.decoder.rnn.bias_hh"_qs << u"_model.decoder.decoder.2.weight"_qs
          << u"_model.decoder.decoder.2.bias"_qs << u"_model.stft.forward_basis_buffer"_qs;
    return names;
}

// ggml's dimensions, innermost first. The STFT basis keeps all three; the
// others drop their dimensions of one, as numpy's squeeze does.
std::vector<std::int64_t> ggmlShape(const QString& name, const std::vector<std::int64_t>& sizes)
{
    std::vector<std::int64_t> shape;
    const bool basis = name.endsWith(u"forward_basis_buffer"_qs);
    // Torch lists the outermost size first, so walking backwards reverses the order: {128, 64, 3}
    // becomes {3, 64, 128} and {1, 128, 1} becomes {128}. Sizes of {1} leave no dimension at all,
    // yet the one value is still written.
    for (auto size = sizes.rbegin(); size != sizes.rend(); ++size) {
        if (basis || *size != 1)
            shape.push_back(*size);
    }
    return shape;
}

// The LSTM's weights stay in single precision because their names end in "weight_ih" and
// "weight_hh", not in "weight". The answer sets both the type number and the width of the data in
// `writeTensor`, which have to agree.
bool inHalfPrecision(const QString& name)
{
    return name.endsWith(u"forward_basis_buffer"_qs)
           || (name.endsWith(u"weight"_qs) && (name.contains(u"encoder"_qs) || name.contains(u"decoder.decoder.2"_qs)));
}

// A record is the number of dimensions, the name's length, the type (1 for half, 0 for single
// precision), the dimensions, the name and the data. No data length is stored, so `values` must
// hold exactly as many numbers as `sizes` multiply to.
void writeTensor(QByteArray& out, const QString& name, const SileroGgmlConversion::Tensor& tensor)
{
    const std::vector<std::int64_t> shape = ggmlShape(name, tensor.sizes);
    const std::vector<float>& values = tensor.values;
    const bool half = inHalfPrecision(name);
    const QByteArray utf8 = name.toUtf8();
    appendInt(out, std::int32_t(shape.size()));
    appendInt(out, std::int32_t(utf8.size()));
    appendInt(out, half ? 1 : 0);
    for (const std::int64_t size : shape)
        appendInt(out, std::int32_t(size));
    out.append(utf8);
    if (half) {
        std::vector<ggml_fp16_t> halves(values.size());
        ggml_fp32_to_fp16_row(values.data(), halves.data(), std::int64_t(values.size()));
        out.append(reinterpret_cast<const char*>(halves.data()), qsizetype(halves.size() * sizeof(ggml_fp16_t)));
    } else {
        out.append(reinterpret_cast<const char*>(values.data()), qsizetype(values.size() * sizeof(float)));
    }
}

// The archive's one folder: torch names its entries <folder>/data.pkl,
// <folder>/data/<key> and so on.
QString folderOf(const archive::ArchiveIndex& index)
{
    for (const QString& name : index.entryNames) {
        // The slash stays in the result, so "silero_vad/data.pkl" gives "silero_vad/" and callers
        // append the entry's name directly.
        if (name.endsWith(u"/data.pkl"_qs))
            return name.chopped(int(qstrlen("data.pkl")));
    }
    throw std::runtime_error("the file holds no data.pkl");
}

QByteArray writeOrThrow(const std::map<QString, SileroGgmlConversion::Tensor>& tensors, const QString& version)
{
    // "5.1.2" gives the three numbers the header takes; "5.1" is refused before anything is
    // written.
    const QStringList parts = version.split(u'.');
    if (parts.size() != 3)
        throw std::runtime_error("the version is not major.minor.patch");
    QByteArray out;
    writeHeader(out, parts);
    for (const QString& name : tensorOrder()) {
        const auto found = tensors.find(name);
        if (found == tensors.end())
            throw std::runtime_error("no tensor " + name.toStdString());
        writeTensor(out, name, found->second);
    }
    return out;
}

QByteArray convertOrThrow(const QString& jitPath, const QString& version)
{
    const archive::ArchiveIndex index = archive::openArchive(jitPath);
    const QString folder = folderOf(index);
    QString error;
    const auto stored = TorchScriptTensors::read(archive::extractEntry(folder + u"data.pkl"_qs, jitPath, index), error);
    if (!stored)
        throw std::runtime_error(error.toStdString());
    std::map<QString, SileroGgmlConversion::Tensor> tensors;
    for (const QString& name : tensorOrder()) {
        const auto found = stored->find(name);
        if (found == stored->end())
            throw std::runtime_error("the file holds no tensor " + name.toStdString());
        // The pickle holds only each tensor's description; its numbers lie in the entry that the
        // storage key names.
        const QByteArray storage = archive::extractEntry(folder + u"data/"_qs + found->second.storage, jitPath, index);
        // Gathering follows the strides, so a view that is not contiguous in its storage still
        // comes out in row-major order.
        std::optional<std::vector<float>> values = found->second.gather(storage);
        if (!values)
            throw std::runtime_error("the tensor " + name.toStdString() + " is not a view of single-precision values");
        tensors[name] = {found->second.sizes, std::move(*values)};
    }
    return writeOrThrow(tensors, version);
}

} // namespace

QByteArray SileroGgmlConversion::write(const std::map<QString, Tensor>& tensors, const QString& version, QString& error)
{
    try {
        return writeOrThrow(tensors, version);
    } catch (const std::runtime_error& failure) {
        error = QString::fromStdString(failure.what());
    }
    return {};
}

// Archive errors get a prefix of their own, so the message tells an unreadable file from one that
// opens but lacks a tensor.
QByteArray SileroGgmlConversion::convert(const QString& jitPath, const QString& version, QString& error)
{
    try {
        return convertOrThrow(jitPath, version);
    } catch (const DocumentExtractor::Error& failure) {
        error = u"the .jit cannot be read as an archive: "_qs + QString::fromUtf8(failure.what());
    } catch (const std::runtime_error& failure) {
        error = QString::fromStdString(failure.what());
    }
    return {};
}

} // namespace qm::test
