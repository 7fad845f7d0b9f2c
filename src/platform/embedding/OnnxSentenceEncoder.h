// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/embedding/SentenceTokenizer.h"
#include "platform/onnx/OnnxInput.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class OnnxSession;

// A sentence-embedding model of the BERT family on the inference runtime: the
// text's tokens (word pieces, or XLM-R's SentencePiece ids for the
// multilingual encoders; cut at the model's token limit) run through the graph,
// whose per-token output is averaged over the attention mask and scaled to
// unit length. Graphs that declare token types get zeros, the one segment.
//
// Several texts are run together, each a row padded at its end to the longest
// of its run and left out of the attention and the mean there, which gives
// each text the vector it has alone (within float rounding) several times
// faster. A run holds at most `paddedTokensPerRun` tokens (rows × longest row),
// which bounds its memory: the texts are taken longest first, so rows of like
// length share a run and little is padding.
//
// Safe to call from several threads: runs are serialised, since a session
// takes one run at a time.
class OnnxSentenceEncoder {
public:
    // Loads the graph and the vocabulary, read as `kind` says (word pieces
    // when not given); none, with the reason in `failure`, when either cannot
    // be read or the graph lacks the inputs and output this needs. Each run
    // is shared by `intraOpThreads` threads (0: the runtime's default).
    static std::unique_ptr<OnnxSentenceEncoder> load(const QString& modelPath, const QString& vocabularyPath,
                                                     SentenceTokenizer::Kind kind, int maximumTokens,
                                                     QString* failure = nullptr, int intraOpThreads = 0);
    static std::unique_ptr<OnnxSentenceEncoder> load(const QString& modelPath, const QString& vocabularyPath,
                                                     int maximumTokens, QString* failure = nullptr,
                                                     int intraOpThreads = 0);
    // An encoder published as safetensors weights and their description: its
    // graph built in memory (BertEncoderGraph), reading the weights in place.
    static std::unique_ptr<OnnxSentenceEncoder> fromWeights(const QString& weightsPath,
                                                            const QString& configurationPath,
                                                            const QString& vocabularyPath,
                                                            SentenceTokenizer::Kind kind, int maximumTokens,
                                                            QString* failure = nullptr, int intraOpThreads = 0);
    static std::unique_ptr<OnnxSentenceEncoder> fromParts(std::unique_ptr<OnnxSession> session,
                                                          std::unique_ptr<const SentenceTokenizer> tokenizer,
                                                          int maximumTokens, QString* failure = nullptr);

    // The tokens one run holds at most: 16 rows of the multilingual encoder's
    // 128 tokens, 8 of the English one's 256; a few tens of megabytes of
    // activations for either.
    static constexpr int defaultPaddedTokensPerRun = 2048;
    ~OnnxSentenceEncoder();

    // The unit-length embedding of the text; none when the run fails or gives
    // nothing usable (the text has no word pieces, an element is not finite).
    std::optional<std::vector<double>> embed(const QString& text) const;
    // The embeddings of the texts, in their order, each as embed gives it.
    std::vector<std::optional<std::vector<double>>> embed(const QStringList& texts) const;

    // How texts of these token counts are run: groups of their indexes,
    // longest first, each holding at most `paddedTokensPerRun` tokens once
    // padded to its longest (a longer text runs alone). A count of two or
    // less (the frame alone) is nothing to embed and in no group.
    static std::vector<std::vector<std::size_t>> runsFor(const std::vector<std::size_t>& tokenCounts,
                                                         std::size_t paddedTokensPerRun);

    int maximumTokens() const { return m_maximumTokens; }
    int paddedTokensPerRun() const { return m_paddedTokensPerRun; }
    // Never below one text at the token limit.
    void setPaddedTokensPerRun(int tokens) { m_paddedTokensPerRun = std::max(tokens, m_maximumTokens); }

private:
    OnnxSentenceEncoder(std::unique_ptr<OnnxSession> session, std::unique_ptr<const SentenceTokenizer> tokenizer,
                        int maximumTokens);

    // One run over these token rows (none empty): their vectors, in order;
    // all none when the run fails.
    std::vector<std::optional<std::vector<double>>> run(const std::vector<const std::vector<std::int64_t>*>& rows) const;

    std::unique_ptr<OnnxSession> m_session;
    std::unique_ptr<const SentenceTokenizer> m_tokenizer;
    int m_maximumTokens;
    int m_paddedTokensPerRun = defaultPaddedTokensPerRun;
    bool m_oneRowPerRun = false; // the graph declares a batch of one
    std::string m_outputName;
    OnnxInput::ElementType m_tokensType = OnnxInput::ElementType::int64;
    OnnxInput::ElementType m_maskType = OnnxInput::ElementType::int64;
    std::optional<OnnxInput::ElementType> m_tokenTypesType; // none: the graph takes no token types
    mutable std::mutex m_runLock;
};

} // namespace qm
