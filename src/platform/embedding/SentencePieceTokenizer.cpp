// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/SentencePieceTokenizer.h"

#include <sentencepiece_processor.h>

#include <algorithm>
#include <string_view>

namespace qm {

namespace {

// The first `limit` UTF-16 units of the text, not ending inside a surrogate pair.
QStringView beginningOf(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    if (limit > 0 && text.at(limit - 1).isHighSurrogate())
        --limit;
    return QStringView(text).first(limit);
}

} // namespace

SentencePieceTokenizer::SentencePieceTokenizer(std::unique_ptr<sentencepiece::SentencePieceProcessor> processor)
    : m_processor(std::move(processor))
{
}

SentencePieceTokenizer::~SentencePieceTokenizer() = default;

std::unique_ptr<SentencePieceTokenizer> SentencePieceTokenizer::fromModel(const QByteArray& model)
{
    auto processor = std::make_unique<sentencepiece::SentencePieceProcessor>();
    try {
        if (model.isEmpty()
            || !processor->LoadFromSerializedProto(std::string_view(model.constData(), std::size_t(model.size()))).ok()
            || processor->GetPieceSize() < 4)
            return nullptr;
    } catch (const std::exception&) {
        // The library's protocol-buffer runtime refused the model (one of
        // another version bound in its place): the model is not to be used.
        return nullptr;
    }
    return std::unique_ptr<SentencePieceTokenizer>(new SentencePieceTokenizer(std::move(processor)));
}

std::vector<std::int64_t> SentencePieceTokenizer::encode(const QString& text, int maximumTokens) const
{
    const std::size_t limit = std::size_t(std::max(maximumTokens, 2));
    const QByteArray utf8 = beginningOf(text, qsizetype(limit) * charactersPerToken).toUtf8();
    std::vector<int> pieces;
    try {
        if (!m_processor->Encode(std::string_view(utf8.constData(), std::size_t(utf8.size())), &pieces).ok())
            pieces.clear();
    } catch (const std::exception&) {
        pieces.clear(); // the frame alone: no vector, so this text ranks by words
    }
    std::vector<std::int64_t> ids{startId};
    const int unknownPiece = m_processor->unk_id();
    for (const int piece : pieces) {
        if (ids.size() + 1 >= limit)
            break;
        ids.push_back(piece == unknownPiece ? unknownId : std::int64_t(piece) + 1);
    }
    ids.push_back(endId);
    return ids;
}

} // namespace qm
