// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/WordPieceTokenizer.h"

#include <QChar>

#include <algorithm>

namespace qm {

namespace {

// Splits text into words and words into vocabulary ids. The vocabulary is loaded once by
// fromVocabulary into a map from piece to id; encode then walks the text by code point, drops
// controls, normalises what is left and collects a word until white space, punctuation or an
// ideograph ends it. Each finished word goes to appendPieces, which looks up UTF-8 spellings
// through idOf. The character tests and the normalisation here decide which spellings are looked
// up, so they have to agree with the way the vocabulary was made.
bool isWhitespace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || QChar::category(c) == QChar::Separator_Space;
}

// Every "other" category counts, except the three white-space controls.
bool isControl(char32_t c)
{
    // Unicode classes these three as controls, and encode drops controls before it looks for white
    // space. Without this exemption "a\nb" would be read as the single word "ab".
    if (c == U'\t' || c == U'\n' || c == U'\r')
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

// The ASCII symbols count as punctuation as well as Unicode's punctuation
// classes, so "$" or "^" split words as the model was trained.
bool isPunctuation(char32_t c)
{
    if ((c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126))
        return true;
    switch (QChar::category(c)) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

// The CJK Unified Ideographs blocks, whose characters are written without
// spaces between words.
bool isCjkIdeograph(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x2A6DF)
        || (c >= 0x2A700 && c <= 0x2B73F) || (c >= 0x2B740 && c <= 0x2B81F) || (c >= 0x2B820 && c <= 0x2CEAF)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F);
}

// The code point at `i`, which moves past it; a lone surrogate is U+FFFD.
char32_t codePointAt(const QString& text, qsizetype& i)
{
    const QChar first = text.at(i++);
    if (first.isHighSurrogate() && i < text.size() && text.at(i).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(i++));
    return first.isSurrogate() ? U'\uFFFD' : char32_t(first.unicode());
}

// One character lower-cased and decomposed, its combining accents dropped.
std::u32string normalised(char32_t c)
{
    // ASCII has no accents to remove, so it skips the costlier Unicode normalisation; 'A' is 65
    // and becomes 97, 'a'.
    if (c < 0x80)
        return std::u32string(1, c >= U'A' && c <= U'Z' ? c + 32 : c);
    // U+00C9 is lowered to U+00E9 and decomposed into 'e' and U+0301, of which 'e' stays. The
    // result may be empty, as for a combining accent on its own, or hold several characters, so
    // encode loops over it.
    const char32_t lower = QChar::toLower(c);
    const QString decomposed = QString::fromUcs4(&lower, 1).normalized(QString::NormalizationForm_D);
    std::u32string out;
    for (qsizetype i = 0; i < decomposed.size();) {
        const char32_t part = codePointAt(decomposed, i);
        if (QChar::category(part) != QChar::Mark_NonSpacing)
            out.push_back(part);
    }
    return out;
}

// Vocabulary keys are raw UTF-8 bytes, so pieces must be spelled the same way to be found. U+00DF
// takes the two-byte form: 0xC0 | 3 and 0x80 | 0x1F, that is C3 9F.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

std::optional<WordPieceTokenizer> WordPieceTokenizer::fromVocabulary(const QByteArray& vocabulary)
{
    WordPieceTokenizer tokenizer;
    std::int64_t id = 0;
    qsizetype start = 0;
    // A token's id is its line number counted from zero. Blank and repeated lines use up a number
    // too, which keeps later ids in step with the file, and a last line without a newline is still
    // read.
    while (start < vocabulary.size()) {
        qsizetype end = vocabulary.indexOf('\n', start);
        if (end < 0)
            end = vocabulary.size();
        qsizetype length = end - start;
        if (length > 0 && vocabulary.at(start + length - 1) == '\r')
            --length;
        // A repeated token keeps its first id.
        tokenizer.m_ids.emplace(std::string(vocabulary.constData() + start, std::size_t(length)), id++);
        start = end + 1;
    }
    const auto cls = tokenizer.idOf("[CLS]");
    const auto sep = tokenizer.idOf("[SEP]");
    const auto unk = tokenizer.idOf("[UNK]");
    // encode needs all three ids for any text, so a vocabulary without one of them is refused
    // here.
    if (!cls || !sep || !unk)
        return std::nullopt;
    tokenizer.m_classId = *cls;
    tokenizer.m_separatorId = *sep;
    tokenizer.m_unknownId = *unk;
    return tokenizer;
}

std::optional<std::int64_t> WordPieceTokenizer::idOf(const std::string& piece) const
{
    const auto found = m_ids.find(piece);
    if (found == m_ids.end())
        return std::nullopt;
    return found->second;
}

// Takes the longest matching piece first, then continues after it with the "##" prefix. With
// "play" and "##ing" in the vocabulary, "playing" is tried as "playing", "playin", "playi" and
// "play", and the rest matches as "##ing".
void WordPieceTokenizer::appendPieces(const std::u32string& word, std::vector<std::int64_t>& ids,
                                      std::size_t limit) const
{
    // Pieces are gathered apart from ids so that a failure late in the word can still replace the
    // ones already found with a single unknown id.
    std::vector<std::int64_t> pieces;
    std::size_t start = 0;
    while (start < word.size()) {
        std::optional<std::int64_t> found;
        std::size_t end = word.size();
        for (; end > start; --end) {
            std::string piece = start > 0 ? "##" : "";
            for (std::size_t i = start; i < end; ++i)
                appendUtf8(piece, word[i]);
            if ((found = idOf(piece)))
                break;
        }
        if (!found) {
            // One piece that no entry covers makes the whole word unknown.
            pieces.assign(1, m_unknownId);
            break;
        }
        pieces.push_back(*found);
        start = end;
    }
    // The limit may cut a word between its pieces; those that fit are kept.
    for (const std::int64_t piece : pieces) {
        if (ids.size() >= limit)
            return;
        ids.push_back(piece);
    }
}

std::vector<std::int64_t> WordPieceTokenizer::encode(const QString& text, int maximumTokens) const
{
    // Room for [SEP] is kept back from the start.
    const std::size_t limit = std::size_t(std::max(maximumTokens, 2)) - 1;
    // With maximumTokens 8 the limit is 7: [CLS] and up to six pieces, then [SEP] as the eighth.
    // With 2 or less the limit is 1, the loop below does not start and the frame alone is
    // returned.
    std::vector<std::int64_t> ids{m_classId};
    std::u32string word;
    bool overlong = false;
    // Ends the current word, and is harmless when there is none. An overlong word becomes one
    // unknown id instead of being matched on its stored beginning.
    const auto finishWord = [&] {
        if (overlong && ids.size() < limit)
            ids.push_back(m_unknownId);
        else if (!word.empty())
            appendPieces(word, ids, limit);
        word.clear();
        overlong = false;
    };
    for (qsizetype i = 0; i < text.size() && ids.size() < limit;) {
        const char32_t c = codePointAt(text, i);
        // A dropped character does not end the word: a soft hyphen inside "coop" leaves it whole.
        // codePointAt has already moved i, so skipping ahead still makes progress.
        if (c == 0 || c == 0xFFFD || isControl(c))
            continue;
        if (isWhitespace(c)) {
            finishWord();
            continue;
        }
        for (const char32_t part : normalised(c)) {
            if (isPunctuation(part) || isCjkIdeograph(part)) {
                // The word before the symbol is written out first to keep the ids in text order;
                // the symbol then stands as a word of its own, so "don't" is looked up as "don",
                // "'" and "t".
                finishWord();
                appendPieces(std::u32string(1, part), ids, limit);
            } else if (word.size() >= std::size_t(maximumWordCharacters)) {
                // Further characters are not stored, which bounds both the word's memory and the
                // repeated matching in appendPieces.
                overlong = true;
            } else {
                word.push_back(part);
            }
        }
    }
    // The last word has no separator after it to finish it.
    if (ids.size() < limit)
        finishWord();
    ids.push_back(m_separatorId);
    return ids;
}

} // namespace qm
