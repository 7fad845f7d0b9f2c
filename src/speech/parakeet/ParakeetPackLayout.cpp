// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetPackLayout.h"

namespace qm {

// Describes the packs the engine can fetch: source, pinned revision, file entries, vocabulary
// format and languages. Each layout is a function-local static, built on first use and kept from
// then on, so the references and the pointers from platformChoices() stay valid while the program
// runs. The braced lists fill the struct by position, so its member order and these lists must
// change together.
const ParakeetPackLayout& ParakeetPackLayout::compiled()
{
    // The list ends before the languages, which stay empty. The model entries are folders, so the
    // required files name a file inside each.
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

namespace {

// The ONNX exports of both versions share their file names.
ParakeetPackLayout onnxPack(QString repository, QString revision, QSet<QString> languages)
{
    // The empty QString is the joint entry; loadModelBundle() then uses the decoder's model for
    // both.
    return {std::move(repository),
            std::move(revision),
            u"nemo128.onnx"_qs,
            u"encoder-model.int8.onnx"_qs,
            u"decoder_joint-model.int8.onnx"_qs,
            QString(),
            u"vocab.txt"_qs,
            ParakeetPackLayout::VocabularyFormat::text,
            {u"nemo128.onnx"_qs, u"encoder-model.int8.onnx"_qs, u"decoder_joint-model.int8.onnx"_qs, u"vocab.txt"_qs},
            std::move(languages)};
}

} // namespace

const ParakeetPackLayout& ParakeetPackLayout::onnx()
{
    // The 25 European languages of version 3.
    static const ParakeetPackLayout layout =
        onnxPack(u"istupakov/parakeet-tdt-0.6b-v3-onnx"_qs, u"8f23f0c03c8761650bdb5b40aaf3e40d2c15f1ce"_qs,
                 {u"bg"_qs, u"hr"_qs, u"cs"_qs, u"da"_qs, u"nl"_qs, u"en"_qs, u"et"_qs, u"fi"_qs, u"fr"_qs,
                  u"de"_qs, u"el"_qs, u"hu"_qs, u"it"_qs, u"lv"_qs, u"lt"_qs, u"mt"_qs, u"pl"_qs, u"pt"_qs,
                  u"ro"_qs, u"sk"_qs, u"sl"_qs, u"es"_qs, u"sv"_qs, u"ru"_qs, u"uk"_qs});
    return layout;
}

const ParakeetPackLayout& ParakeetPackLayout::onnxEnglish()
{
    static const ParakeetPackLayout layout = onnxPack(u"istupakov/parakeet-tdt-0.6b-v2-onnx"_qs,
                                                      u"0bbb45a3365852604aef28b538a8f066f4ccaa85"_qs, {u"en"_qs});
    return layout;
}

std::vector<const ParakeetPackLayout*> ParakeetPackLayout::platformChoices()
{
    // The order carries the preference, so the multilingual pack must stay first.
    return {&onnx(), &onnxEnglish()};
}

} // namespace qm
