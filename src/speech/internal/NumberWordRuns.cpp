// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/internal/NumberWordRuns.h"

#include <algorithm>
#include <vector>

namespace qm {

namespace {

// Cuts text into tokens with the pass's expression and joins them again, with digits in place of
// each run of number words that has a value. The scanner walks its token list once from left to
// right; at a number word it extends the run as far as the words allow, then resumes after the
// run's last token. Text that the expression does not match never becomes a token and is lost from
// the result, so the expression has to cover every character.
bool isWhitespace(const QString& token)
{
    return !token.isEmpty() && std::all_of(token.begin(), token.end(), [](QChar c) { return c.isSpace(); });
}

// Whether `next` starts a new number instead of continuing the one that
// `previous` belongs to.
bool startsNewNumber(NumberWordKind previous, NumberWordKind next)
{
    // "twenty one two" is cut before "two": a unit may follow tens, but not another unit.
    if (next == NumberWordKind::unit)
        return previous == NumberWordKind::unit;
    if (next == NumberWordKind::tens)
        return previous == NumberWordKind::unit || previous == NumberWordKind::tens;
    return false;
}

class RunScanner {
public:
    RunScanner(const QString& text, const NumberWordPass& pass)
        : m_pass(pass)
    {
        auto matches = pass.tokens.globalMatch(text);
        while (matches.hasNext())
            m_tokens.push_back(matches.next().captured());
    }

    QString rewritten()
    {
        QString result;
        std::size_t index = 0;
        while (index < m_tokens.size()) {
            if (kindAt(index) == NumberWordKind::none) {
                result += m_tokens[index++];
                continue;
            }
            const std::size_t last = runEnd(index);
            result += replacement(index, last);
            index = last + 1;
        }
        return result;
    }

private:
    NumberWordKind kindAt(std::size_t index) const
    {
        return index < m_tokens.size() ? m_pass.kind(m_tokens[index].toLower()) : NumberWordKind::none;
    }

    bool isWhitespaceAt(std::size_t index) const { return index < m_tokens.size() && isWhitespace(m_tokens[index]); }

    bool isAndAt(std::size_t index) const
    {
        return index < m_tokens.size() && m_tokens[index].compare(u"and", Qt::CaseInsensitive) == 0;
    }

    // The index of the next number word that may continue a run whose last
    // word is at `last`, or none.
    std::optional<std::size_t> continuation(std::size_t last) const
    {
        // The next word is looked for at last + 2, so exactly one whitespace token must separate
        // two words.
        if (!isWhitespaceAt(last + 1))
            return std::nullopt;
        std::size_t next = last + 2;
        // In "one hundred and five" the "and" stands at last + 2 and "five" at last + 4. If no
        // number word follows the "and", the run ends before it and the "and" is kept as ordinary
        // text.
        if (m_pass.allowsAnd && isAndAt(next) && isWhitespaceAt(next + 1))
            next += 2;
        const NumberWordKind kind = kindAt(next);
        if (kind == NumberWordKind::none || startsNewNumber(kindAt(last), kind))
            return std::nullopt;
        return next;
    }

    std::size_t runEnd(std::size_t first) const
    {
        std::size_t last = first;
        while (auto next = continuation(last))
            last = *next;
        return last;
    }

    QString replacement(std::size_t first, std::size_t last) const
    {
        QString written;
        QStringList words;
        for (std::size_t index = first; index <= last; ++index) {
            written += m_tokens[index];
            // An "and" inside the run stays in this list, so the pass's value function must expect
            // it.
            if (!isWhitespace(m_tokens[index]))
                words.append(m_tokens[index].toLower());
        }
        const std::optional<std::int64_t> value = m_pass.value(words);
        return value ? QString::number(*value) : written;
    }

    const NumberWordPass& m_pass;
    std::vector<QString> m_tokens;
};

} // namespace

QString rewriteNumberWordRuns(const QString& text, const NumberWordPass& pass)
{
    return RunScanner(text, pass).rewritten();
}

} // namespace qm
