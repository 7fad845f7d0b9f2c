// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/OnnxSentenceEncoder.h"

#include "platform/embedding/BertEncoderGraph.h"
#include "platform/embedding/SentencePieceTokenizer.h"
#include "platform/embedding/WordPieceTokenizer.h"

#include "platform/onnx/OnnxRuntimeError.h"
#include "platform/onnx/OnnxSession.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qm {

namespace {

constexpr auto tokensInput = "input_ids";
constexpr auto maskInput = "attention_mask";
constexpr auto tokenTypesInput = "token_type_ids";
constexpr auto hiddenStateOutput = "last_hidden_state";
// Far above any vocabulary file a model ships; a larger file is not one.
constexpr qint64 maximumVocabularyBytes = 64 * 1024 * 1024;

void tell(QString* failure, const QString& reason)
{
    if (failure)
        *failure = reason;
}

bool declaresInteger(const OnnxSession& session, const char* name)
{
    const auto input = session.declaredInput(name);
    return input && input->type != OnnxInput::ElementType::float32;
}

// Averages the per-token rows of a [1, tokens, width] output over the
// attention mask (every token of the one unpadded sequence counts) and scales
// the mean to unit length.
std::optional<std::vector<double>> meanPooled(const OnnxInput& output, std::size_t tokens)
{
    if (output.type != OnnxInput::ElementType::float32 || output.shape.size() != 3 || output.shape[0] != 1
        || output.shape[1] != std::int64_t(tokens) || output.shape[2] < 1 || tokens == 0)
        return std::nullopt;
    const auto width = std::size_t(output.shape[2]);
    if (std::size_t(output.bytes.size()) != tokens * width * sizeof(float))
        return std::nullopt;
    std::vector<float> values(tokens * width);
    std::memcpy(values.data(), output.bytes.constData(), values.size() * sizeof(float));
    std::vector<double> mean(width, 0.0);
    for (std::size_t token = 0; token < tokens; ++token)
        for (std::size_t i = 0; i < width; ++i)
            mean[i] += values[token * width + i];
    double squares = 0.0;
    for (double& value : mean) {
        value /= double(tokens);
        squares += value * value;
    }
    const double norm = std::sqrt(squares);
    if (!std::isfinite(norm) || norm <= 0.0)
        return std::nullopt;
    for (double& value : mean)
        value /= norm;
    return mean;
}

std::unique_ptr<const SentenceTokenizer> tokenizerOf(SentenceTokenizer::Kind kind, const QByteArray& vocabulary)
{
    if (kind == SentenceTokenizer::Kind::sentencePiece)
        return SentencePieceTokenizer::fromModel(vocabulary);
    auto pieces = WordPieceTokenizer::fromVocabulary(vocabulary);
    return pieces ? std::make_unique<WordPieceTokenizer>(std::move(*pieces)) : nullptr;
}

std::unique_ptr<const SentenceTokenizer> readTokenizer(const QString& vocabularyPath, SentenceTokenizer::Kind kind,
                                                       QString* failure)
{
    QFile file(vocabularyPath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumVocabularyBytes) {
        tell(failure, u"the vocabulary cannot be read: "_qs + vocabularyPath);
        return nullptr;
    }
    auto tokenizer = tokenizerOf(kind, file.readAll());
    if (!tokenizer)
        tell(failure, u"the vocabulary is not one the model's tokeniser reads: "_qs + vocabularyPath);
    return tokenizer;
}

} // namespace

OnnxSentenceEncoder::OnnxSentenceEncoder(std::unique_ptr<OnnxSession> session,
                                         std::unique_ptr<const SentenceTokenizer> tokenizer, int maximumTokens)
    : m_session(std::move(session)), m_tokenizer(std::move(tokenizer)), m_maximumTokens(std::max(maximumTokens, 3))
{
}

OnnxSentenceEncoder::~OnnxSentenceEncoder() = default;

std::unique_ptr<OnnxSentenceEncoder> OnnxSentenceEncoder::load(const QString& modelPath, const QString& vocabularyPath,
                                                               int maximumTokens, QString* failure)
{
    return load(modelPath, vocabularyPath, SentenceTokenizer::Kind::wordPiece, maximumTokens, failure);
}

std::unique_ptr<OnnxSentenceEncoder> OnnxSentenceEncoder::load(const QString& modelPath, const QString& vocabularyPath,
                                                               SentenceTokenizer::Kind kind, int maximumTokens,
                                                               QString* failure)
{
    auto tokenizer = readTokenizer(vocabularyPath, kind, failure);
    if (!tokenizer)
        return nullptr;
    try {
        return fromParts(OnnxSession::fromFile(modelPath), std::move(tokenizer), maximumTokens, failure);
    } catch (const OnnxRuntimeError& error) {
        tell(failure, error.message());
        return nullptr;
    }
}

std::unique_ptr<OnnxSentenceEncoder> OnnxSentenceEncoder::fromWeights(const QString& weightsPath,
                                                                      const QString& configurationPath,
                                                                      const QString& vocabularyPath,
                                                                      SentenceTokenizer::Kind kind, int maximumTokens,
                                                                      QString* failure)
{
    auto tokenizer = readTokenizer(vocabularyPath, kind, failure);
    if (!tokenizer)
        return nullptr;
    const auto graph = BertEncoderGraph::fromPublished(weightsPath, configurationPath, failure);
    if (!graph)
        return nullptr;
    try {
        return fromParts(OnnxSession::fromBytes(*graph, QFileInfo(weightsPath).absolutePath()), std::move(tokenizer),
                         maximumTokens, failure);
    } catch (const OnnxRuntimeError& error) {
        tell(failure, error.message());
        return nullptr;
    }
}

std::unique_ptr<OnnxSentenceEncoder> OnnxSentenceEncoder::fromParts(std::unique_ptr<OnnxSession> session,
                                                                    std::unique_ptr<const SentenceTokenizer> tokenizer,
                                                                    int maximumTokens, QString* failure)
{
    if (!tokenizer) {
        tell(failure, u"the encoder has no tokeniser"_qs);
        return nullptr;
    }
    if (!session || !declaresInteger(*session, tokensInput) || !declaresInteger(*session, maskInput)) {
        tell(failure, u"the graph lacks the integer inputs input_ids and attention_mask"_qs);
        return nullptr;
    }
    const auto outputs = session->outputNames();
    if (outputs.empty()) {
        tell(failure, u"the graph has no output"_qs);
        return nullptr;
    }
    std::unique_ptr<OnnxSentenceEncoder> encoder(
        new OnnxSentenceEncoder(std::move(session), std::move(tokenizer), maximumTokens));
    const bool named = std::find(outputs.begin(), outputs.end(), hiddenStateOutput) != outputs.end();
    encoder->m_outputName = named ? std::string(hiddenStateOutput) : outputs.front();
    encoder->m_tokensType = encoder->m_session->declaredInput(tokensInput)->type;
    encoder->m_maskType = encoder->m_session->declaredInput(maskInput)->type;
    if (const auto types = encoder->m_session->declaredInput(tokenTypesInput))
        encoder->m_tokenTypesType = types->type;
    return encoder;
}

std::optional<std::vector<double>> OnnxSentenceEncoder::embed(const QString& text) const
{
    const std::vector<std::int64_t> ids = m_tokenizer->encode(text, m_maximumTokens);
    // The frame alone: nothing of the text is left to embed.
    if (ids.size() <= 2)
        return std::nullopt;
    const std::vector<std::int64_t> shape{1, std::int64_t(ids.size())};
    const std::vector<std::int64_t> ones(ids.size(), 1);
    std::lock_guard lock(m_runLock);
    try {
        std::vector<OnnxInput> inputs{OnnxInput::integers(tokensInput, m_tokensType, shape, ids),
                                      OnnxInput::integers(maskInput, m_maskType, shape, ones)};
        if (m_tokenTypesType) {
            const std::vector<std::int64_t> zeros(ids.size(), 0);
            inputs.push_back(OnnxInput::integers(tokenTypesInput, *m_tokenTypesType, shape, zeros));
        }
        return meanPooled(m_session->runToTensor(inputs, m_outputName), ids.size());
    } catch (const OnnxRuntimeError&) {
        return std::nullopt;
    }
}

} // namespace qm
