// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetPackLayout.h"

namespace qm {

const ParakeetPackLayout& ParakeetPackLayout::compiled()
{
    static const ParakeetPackLayout layout{
        u"FluidInference/parakeet-tdt-0.6b-v3-coreml"_qs,
        u"aed02740059203c4a87495924f685de3722ae9ce"_qs,
        u"Preprocessor.mlmodelc"_qs,
        u"Encoder.mlmodelc"_qs,
        u"Decoder.mlmodelc"_qs,
        u"JointDecisionv3.mlmodelc"_qs,
        u"parakeet_vocab.json"_qs,
        VocabularyFormat::json,
        {u"Preprocessor.mlmodelc/coremldata.bin"_qs, u"Encoder.mlmodelc/coremldata.bin"_qs,
         u"Decoder.mlmodelc/coremldata.bin"_qs, u"JointDecisionv3.mlmodelc/coremldata.bin"_qs,
         u"parakeet_vocab.json"_qs},
    };
    return layout;
}

const ParakeetPackLayout& ParakeetPackLayout::onnx()
{
    static const ParakeetPackLayout layout{
        u"istupakov/parakeet-tdt-0.6b-v3-onnx"_qs,
        u"8f23f0c03c8761650bdb5b40aaf3e40d2c15f1ce"_qs,
        u"nemo128.onnx"_qs,
        u"encoder-model.int8.onnx"_qs,
        u"decoder_joint-model.int8.onnx"_qs,
        QString(),
        u"vocab.txt"_qs,
        VocabularyFormat::text,
        {u"nemo128.onnx"_qs, u"encoder-model.int8.onnx"_qs, u"decoder_joint-model.int8.onnx"_qs, u"vocab.txt"_qs},
    };
    return layout;
}

const ParakeetPackLayout& ParakeetPackLayout::platform()
{
    return onnx();
}

} // namespace qm
