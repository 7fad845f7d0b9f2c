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

// Builds a sentence encoder from model files and turns texts into vectors. The load and
// fromWeights paths read the vocabulary first, then open a session, and both end in fromParts,
// which checks the graph and records its input types, output name and batch limit. After that,
// embed tokenises the texts, runsFor groups them by length, and run pads each group, calls the
// session and hands every row to meanPooled. Loading problems come back as a null pointer with a
// reason, while embedding problems leave empty entries in the result. The session is shared by
// concurrent callers, so the call into it is made under m_runLock.
constexpr auto tokensInput = "input_ids";
constexpr auto maskInput = "attention_mask";
constexpr auto tokenTypesInput = "token_type_ids";
// Preferred when the graph has several outputs; fromParts falls back to the first output when this
// name is absent.
constexpr auto hiddenStateOutput = "last_hidden_state";
// Far above any vocabulary file a model ships; a larger file is not one.
constexpr qint64 maximumVocabularyBytes = 64 * 1024 * 1024;

// Callers may pass a null failure when they do not want the reason, so reasons in this file are
// written through here.
void tell(QString* failure, const QString& reason)
{
    if (failure)
        *failure = reason;
}

// False both for an input the graph does not declare and for one declared as float32, so fromParts
// can dereference declaredInput for the two required names once this has passed.
bool declaresInteger(const OnnxSession& session, const char* name)
{
    const auto input = session.declaredInput(name);
    return input && input->type != OnnxInput::ElementType::float32;
}

// The width of a [rows, tokens, width] float output of this many rows and
// tokens; none when the output is not one.
std::optional<std::size_t> outputWidth(const OnnxInput& output, std::size_t rows, std::size_t tokens)
{
    // The dimensions must equal the batch just sent, since meanPooled finds a token by its
    // position alone. An output of shape [rows, width], already pooled by the graph, fails here
    // and gives no vectors.
    if (output.type != OnnxInput::ElementType::float32 || output.shape.size() != 3
        || output.shape[0] != std::int64_t(rows) || output.shape[1] != std::int64_t(tokens) || output.shape[2] < 1)
        return std::nullopt;
    const auto width = std::size_t(output.shape[2]);
    // The byte count must agree with the shape because run copies exactly this many floats out of
    // the buffer. Two rows of 5 tokens at width 384 need 2 * 5 * 384 * 4 = 15360 bytes.
    if (std::size_t(output.bytes.size()) != rows * tokens * width * sizeof(float))
        return std::nullopt;
    return width;
}

// Averages a row's first `tokens` per-token outputs (those its attention
// mask counts; the rest is padding) and scales the mean to unit length.
std::optional<std::vector<double>> meanPooled(const float* row, std::size_t tokens, std::size_t width)
{
    // Guards the division by the token count below.
    if (tokens == 0)
        return std::nullopt;
    std::vector<double> mean(width, 0.0);
    // The row is laid out token after token, so element i of a token sits at token * width + i.
    // The start and end tokens are within the count and take part in the mean.
    for (std::size_t token = 0; token < tokens; ++token)
        for (std::size_t i = 0; i < width; ++i)
            mean[i] += row[token * width + i];
    double squares = 0.0;
    for (double& value : mean) {
        value /= double(tokens);
        squares += value * value;
    }
    const double norm = std::sqrt(squares);
    // One NaN or infinite element makes the norm non-finite, so this single test covers the whole
    // row. A zero mean has no direction and could not be scaled to length one. Otherwise a mean of
    // (3, 4) has norm 5 and becomes (0.6, 0.8).
    if (!std::isfinite(norm) || norm <= 0.0)
        return std::nullopt;
    for (double& value : mean)
        value /= norm;
    return mean;
}

// Both branches return null for a vocabulary they cannot use. The word-piece reader yields an
// optional value, which is moved to the heap so that either kind can be held through the base
// class.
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
    // The size is tested before readAll, so an oversized file is refused without being brought
    // into memory.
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

// Three tokens is the smallest useful limit: the start, one piece and the end. The run budget is
// raised to at least one text at the limit, and it reads m_maximumTokens, which must therefore
// stay declared before m_paddedTokensPerRun.
OnnxSentenceEncoder::OnnxSentenceEncoder(std::unique_ptr<OnnxSession> session,
                                         std::unique_ptr<const SentenceTokenizer> tokenizer, int maximumTokens)
    : m_session(std::move(session)), m_tokenizer(std::move(tokenizer)), m_maximumTokens(std::max(maximumTokens, 3)),
      m_paddedTokensPerRun(std::max(defaultPaddedTokensPerRun, m_maximumTokens))
{
}

// Defined here because the header only forward-declares OnnxSession, and destroying the unique_ptr
// needs the complete type.
OnnxSentenceEncoder::~OnnxSentenceEncoder() = default;

std::unique_ptr<OnnxSentenceEncoder> OnnxSentenceEncoder::load(const QString& modelPath, const QString& vocabularyPath,
                                                               int maximumTokens, QString* failure, int intraOpThreads)
{
    return load(modelPath, vocabularyPath, SentenceTokenizer::Kind::wordPiece, maximumTokens, failure, intraOpThreads);
}

std::unique_ptr<OnnxSentenceEncoder> OnnxSentenceEncoder::load(const QString& modelPath, const QString& vocabularyPath,
                                                               SentenceTokenizer::Kind kind, int maximumTokens,
                                                               QString* failure, int intraOpThreads)
{
    // The reason has already been written by readTokenizer when this is null, so the caller's
    // message is left as it stands.
    auto tokenizer = readTokenizer(vocabularyPath, kind, failure);
    if (!tokenizer)
        return nullptr;
    try {
        // A session that cannot be created throws, whereas fromParts reports by returning null;
        // the catch turns the first into the second, so callers see one form of failure.
        return fromParts(OnnxSession::fromFile(modelPath, {.intraOpThreads = intraOpThreads}), std::move(tokenizer),
                         maximumTokens, failure);
    } catch (const OnnxRuntimeError& error) {
        tell(failure, error.message());
        return nullptr;
    }
}

std::unique_ptr<OnnxSentenceEncoder> OnnxSentenceEncoder::fromWeights(const QString& weightsPath,
                                                                      const QString& configurationPath,
                                                                      const QString& vocabularyPath,
                                                                      SentenceTokenizer::Kind kind, int maximumTokens,
                                                                      QString* failure, int intraOpThreads)
{
    auto tokenizer = readTokenizer(vocabularyPath, kind, failure);
    if (!tokenizer)
        return nullptr;
    const auto graph = BertEncoderGraph::fromPublished(weightsPath, configurationPath, failure);
    if (!graph)
        return nullptr;
    try {
        // A graph passed as bytes has no location of its own, so the directory of the weights goes
        // with it for the weights it reads in place.
        return fromParts(OnnxSession::fromBytes(*graph, QFileInfo(weightsPath).absolutePath(),
                                                {.intraOpThreads = intraOpThreads}),
                         std::move(tokenizer), maximumTokens, failure);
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
    // Taken before the session is moved into the encoder; from there on the session is reached
    // through encoder->m_session.
    const auto outputs = session->outputNames();
    if (outputs.empty()) {
        tell(failure, u"the graph has no output"_qs);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. The fields set below are filled in
    // before the encoder is handed out, so no caller sees one half prepared.
    std::unique_ptr<OnnxSentenceEncoder> encoder(
        new OnnxSentenceEncoder(std::move(session), std::move(tokenizer), maximumTokens));
    const bool named = std::find(outputs.begin(), outputs.end(), hiddenStateOutput) != outputs.end();
    encoder->m_outputName = named ? std::string(hiddenStateOutput) : outputs.front();
    // The declared integer types are kept because run must build its tensors in the type the graph
    // asks for.
    encoder->m_tokensType = encoder->m_session->declaredInput(tokensInput)->type;
    encoder->m_maskType = encoder->m_session->declaredInput(maskInput)->type;
    if (const auto types = encoder->m_session->declaredInput(tokenTypesInput))
        encoder->m_tokenTypesType = types->type;
    const auto declaredShape = encoder->m_session->declaredInput(tokensInput)->shape;
    // A first dimension fixed at 1 means the graph accepts a single row, and embed then stops
    // batching.
    encoder->m_oneRowPerRun = !declaredShape.empty() && declaredShape.front() == 1;
    return encoder;
}

std::optional<std::vector<double>> OnnxSentenceEncoder::embed(const QString& text) const
{
    return std::move(embed(QStringList{text}).front());
}

// For counts {5, 2, 9, 4} and a budget of 10, index 1 is dropped and the rest are ordered 2, 0, 3.
// The first group has room for 10 / 9 = 1 row, giving {2}; the next has 10 / 5 = 2 rows, giving
// {0, 3}.
std::vector<std::vector<std::size_t>> OnnxSentenceEncoder::runsFor(const std::vector<std::size_t>& tokenCounts,
                                                                  std::size_t paddedTokensPerRun)
{
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < tokenCounts.size(); ++i)
        if (tokenCounts[i] > 2)
            order.push_back(i);
    // The sort is stable, so texts of equal length keep their input order and the grouping is
    // repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tokenCounts[a] > tokenCounts[b]; });
    std::vector<std::vector<std::size_t>> runs;
    for (std::size_t first = 0; first < order.size();) {
        // The run's first row is its longest: every row is padded to it.
        const std::size_t rows = std::max<std::size_t>(1, paddedTokensPerRun / tokenCounts[order[first]]);
        const std::size_t end = std::min(order.size(), first + rows);
        runs.emplace_back(order.begin() + std::ptrdiff_t(first), order.begin() + std::ptrdiff_t(end));
        first = end;
    }
    return runs;
}

std::vector<std::optional<std::vector<double>>> OnnxSentenceEncoder::embed(const QStringList& texts) const
{
    std::vector<std::vector<std::int64_t>> ids;
    std::vector<std::size_t> counts;
    ids.reserve(std::size_t(texts.size()));
    for (const QString& text : texts) {
        ids.push_back(m_tokenizer->encode(text, m_maximumTokens));
        counts.push_back(ids.back().size());
    }
    // Starts with every entry none. Texts that runsFor leaves out are never written to, which is
    // how they report that there was nothing to embed.
    std::vector<std::optional<std::vector<double>>> vectors(ids.size());
    // A budget of 0 makes runsFor fall back to its minimum of one row per group, as a graph with a
    // fixed batch of one requires.
    for (const std::vector<std::size_t>& group : runsFor(counts, m_oneRowPerRun ? 0 : std::size_t(m_paddedTokensPerRun))) {
        std::vector<const std::vector<std::int64_t>*> rows;
        for (const std::size_t index : group)
            rows.push_back(&ids[index]);
        auto embedded = run(rows);
        // Groups are ordered by length, so each result goes back to the index its text had in the
        // input.
        for (std::size_t i = 0; i < group.size(); ++i)
            vectors[group[i]] = std::move(embedded[i]);
    }
    return vectors;
}

std::vector<std::optional<std::vector<double>>>
OnnxSentenceEncoder::run(const std::vector<const std::vector<std::int64_t>*>& rows) const
{
    std::vector<std::optional<std::vector<double>>> vectors(rows.size());
    std::size_t tokens = 0;
    for (const auto* row : rows)
        tokens = std::max(tokens, row->size());
    // Padding ids are 0 under the mask's 0: never attended to, never averaged.
    std::vector<std::int64_t> padded(rows.size() * tokens, 0), mask(rows.size() * tokens, 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Row r starts at r * tokens. Rows of 5 and 4 ids share a width of 5, so the second fills
        // cells 5 to 8 and its mask reads 1 1 1 1 0.
        std::copy(rows[r]->begin(), rows[r]->end(), padded.begin() + std::ptrdiff_t(r * tokens));
        std::fill_n(mask.begin() + std::ptrdiff_t(r * tokens), rows[r]->size(), 1);
    }
    const std::vector<std::int64_t> shape{std::int64_t(rows.size()), std::int64_t(tokens)};
    try {
        std::vector<OnnxInput> inputs{OnnxInput::integers(tokensInput, m_tokensType, shape, padded),
                                      OnnxInput::integers(maskInput, m_maskType, shape, mask)};
        if (m_tokenTypesType) {
            const std::vector<std::int64_t> zeros(padded.size(), 0);
            inputs.push_back(OnnxInput::integers(tokenTypesInput, *m_tokenTypesType, shape, zeros));
        }
        OnnxInput output;
        {
            // Held for the session call alone, so tokenising, padding and pooling can go on in
            // parallel in other threads.
            std::lock_guard lock(m_runLock);
            output = m_session->runToTensor(inputs, m_outputName);
        }
        const auto width = outputWidth(output, rows.size(), tokens);
        if (!width)
            return vectors;
        std::vector<float> values(rows.size() * tokens * *width);
        // Copied into a float vector rather than read through a cast, since a byte buffer does not
        // promise the alignment or type of floats.
        std::memcpy(values.data(), output.bytes.constData(), values.size() * sizeof(float));
        // Pooling takes the row's own length, not the padded one, so padding stays out of the
        // mean. A row that cannot be pooled is none by itself and leaves the others intact.
        for (std::size_t r = 0; r < rows.size(); ++r)
            vectors[r] = meanPooled(values.data() + r * tokens * *width, rows[r]->size(), *width);
    } catch (const OnnxRuntimeError&) {
    }
    return vectors;
}

} // namespace qm
