// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace qm::test {

// Turns Silero VAD's TorchScript file (silero_vad.jit, as the silero-vad
// package ships it) into whisper.cpp's ggml form, laid out as whisper.cpp's
// own converter (models/convert-silero-vad-to-ggml.py) lays it out: the
// 16 kHz network's dimensions, then its tensors in a fixed order, the
// convolution weights in half precision and the rest in single precision.
// The 8 kHz network in the same file is left out. No torch is needed: the
// file is a ZIP archive of a pickled module tree and one entry per storage.
class SileroGgmlConversion {
public:
    // One tensor as torch holds it: its sizes and its values in row-major order.
    struct Tensor {
        std::vector<std::int64_t> sizes;
        std::vector<float> values;
    };

    // The ggml file's bytes for the 16 kHz network's tensors, under their
    // torch names ("_model.encoder.0.reparam_conv.weight"), all present, and
    // the version ("5.1.2"); empty with `error` set otherwise. The tests also
    // write generated networks through it.
    static QByteArray write(const std::map<QString, Tensor>& tensors, const QString& version, QString& error);

    // The ggml file's bytes for the .jit at `jitPath` and the package's
    // version ("5.1.2"), or empty with `error` set.
    static QByteArray convert(const QString& jitPath, const QString& version, QString& error);
};

} // namespace qm::test
