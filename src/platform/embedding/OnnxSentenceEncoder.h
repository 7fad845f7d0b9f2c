// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/embedding/SentenceTokenizer.h"
#include "platform/onnx/OnnxInput.h"

#include <QString>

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
// Safe to call from several threads: runs are serialised, since a session
// takes one run at a time.
class OnnxSentenceEncoder {
public:
    // Loads the graph and the vocabulary, read as `kind` says (word pieces
    // when not given); none, with the reason in `failure`, when either cannot
    // be read or the graph lacks the inputs and output this needs.
    static std::unique_ptr<OnnxSentenceEncoder> load(const QString& modelPath, const QString& vocabularyPath,
                                                     SentenceTokenizer::Kind kind, int maximumTokens,
                                                     QString* failure = nullptr);
    static std::unique_ptr<OnnxSentenceEncoder> load(const QString& modelPath, const QString& vocabularyPath,
                                                     int maximumTokens, QString* failure = nullptr);
    // An encoder published as safetensors weights and their description: its
    // graph built in memory (BertEncoderGraph), reading the weights in place.
    static std::unique_ptr<OnnxSentenceEncoder> fromWeights(const QString& weightsPath,
                                                            const QString& configurationPath,
                                                            const QString& vocabularyPath,
                                                            SentenceTokenizer::Kind kind, int maximumTokens,
                                                            QString* failure = nullptr);
    static std::unique_ptr<OnnxSentenceEncoder> fromParts(std::unique_ptr<OnnxSession> session,
                                                          std::unique_ptr<const SentenceTokenizer> tokenizer,
                                                          int maximumTokens, QString* failure = nullptr);
    ~OnnxSentenceEncoder();

    // The unit-length embedding of the text; none when the run fails or gives
    // nothing usable (the text has no word pieces, an element is not finite).
    std::optional<std::vector<double>> embed(const QString& text) const;

    int maximumTokens() const { return m_maximumTokens; }

private:
    OnnxSentenceEncoder(std::unique_ptr<OnnxSession> session, std::unique_ptr<const SentenceTokenizer> tokenizer,
                        int maximumTokens);

    std::unique_ptr<OnnxSession> m_session;
    std::unique_ptr<const SentenceTokenizer> m_tokenizer;
    int m_maximumTokens;
    std::string m_outputName;
    OnnxInput::ElementType m_tokensType = OnnxInput::ElementType::int64;
    OnnxInput::ElementType m_maskType = OnnxInput::ElementType::int64;
    std::optional<OnnxInput::ElementType> m_tokenTypesType; // none: the graph takes no token types
    mutable std::mutex m_runLock;
};

} // namespace qm
