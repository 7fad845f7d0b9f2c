// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/ToneVoiceActivityModel.h"

#include "support/models/SileroGgmlConversion.h"

#include <QFile>

#include <cmath>
#include <numbers>

namespace qm::test {
namespace {

using Tensor = SileroGgmlConversion::Tensor;

constexpr int toneBin = 16; // 1 kHz in a 256-point transform at 16 kHz

Tensor zeros(std::vector<std::int64_t> sizes)
{
    std::int64_t count = 1;
    for (const std::int64_t size : sizes)
        count *= size;
    return {std::move(sizes), std::vector<float>(std::size_t(count), 0.0f)};
}

// A convolution [out, in, 3] whose first output is `gain` times the centre
// tap of input `from`.
Tensor passOn(std::int64_t out, std::int64_t in, std::int64_t from, float gain)
{
    Tensor weight = zeros({out, in, 3});
    weight.values[std::size_t(from * 3 + 1)] = gain;
    return weight;
}

std::map<QString, Tensor> toneTensors()
{
    std::map<QString, Tensor> tensors;
    // The STFT's cosine and sine rows of the tone's bin; the rest stay zero.
    Tensor basis = zeros({258, 1, 256});
    for (int n = 0; n < 256; ++n) {
        const double phase = 2 * std::numbers::pi * toneBin * n / 256.0;
        basis.values[std::size_t(toneBin * 256 + n)] = float(std::cos(phase));
        basis.values[std::size_t((129 + toneBin) * 256 + n)] = float(std::sin(phase));
    }
    tensors[u"_model.stft.forward_basis_buffer"_qs] = basis;
    // The bin's strength (about 38 for the tone) scaled to about 1, then on
    // through the first channel of every layer.
    const std::int64_t widths[] = {129, 128, 64, 64, 128};
    for (int layer = 0; layer < 4; ++layer) {
        const QString prefix = u"_model.encoder.%1.reparam_conv."_qs.arg(layer);
        tensors[prefix + u"weight"_qs] =
            passOn(widths[layer + 1], widths[layer], layer == 0 ? toneBin : 0, layer == 0 ? 1.0f / 32 : 1.0f);
        tensors[prefix + u"bias"_qs] = zeros({widths[layer + 1]});
    }
    // The LSTM's gates in torch's order (input, forget, cell, output): open,
    // closed, the first channel's strength less a threshold, open; so the
    // first hidden unit follows the tone and forgets at once.
    Tensor inputWeights = zeros({512, 128});
    inputWeights.values[std::size_t(256 * 128)] = 8.0f;
    Tensor inputBias = zeros({512});
    for (int unit = 0; unit < 128; ++unit) {
        inputBias.values[std::size_t(unit)] = 10.0f;
        inputBias.values[std::size_t(128 + unit)] = -10.0f;
        inputBias.values[std::size_t(384 + unit)] = 10.0f;
    }
    inputBias.values[256] = -4.0f;
    tensors[u"_model.decoder.rnn.weight_ih"_qs] = inputWeights;
    tensors[u"_model.decoder.rnn.bias_ih"_qs] = inputBias;
    tensors[u"_model.decoder.rnn.weight_hh"_qs] = zeros({512, 128});
    tensors[u"_model.decoder.rnn.bias_hh"_qs] = zeros({512});
    Tensor last = zeros({1, 128, 1});
    last.values[0] = 20.0f;
    tensors[u"_model.decoder.decoder.2.weight"_qs] = last;
    tensors[u"_model.decoder.decoder.2.bias"_qs] = {{1}, {-5.0f}};
    return tensors;
}

} // namespace

bool writeToneVoiceActivityModel(const QString& path)
{
    QString error;
    const QByteArray bytes = SileroGgmlConversion::write(toneTensors(), u"5.1.2"_qs, error);
    QFile file(path);
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::vector<float> voiceActivityTone(double seconds)
{
    std::vector<float> samples(std::size_t(seconds * 16000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.3 * std::sin(2 * std::numbers::pi * 1000.0 * double(i) / 16000.0));
    return samples;
}

} // namespace qm::test
