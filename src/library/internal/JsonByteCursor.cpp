// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/JsonByteCursor.h"

#include <charconv>
#include <cstring>
#include <optional>

#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm::library {

namespace {

// The longest number read here: the store writes at most some twenty-five
// characters, and a longer one is left to Qt's own conversion.
constexpr qsizetype longestNumber = 40;
// The deepest nesting of brackets within an object handed over whole.
constexpr int deepestObject = 64;

bool isSpace(char byte)
{
    return byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t';
}

// The first byte from `at` that ends a string's plain run (a quote, a
// backslash or a control character), `end` when none does; `wide` is set
// when the run holds a byte outside ASCII. Sixteen bytes at a time: a
// transcript's text is most of its record.
const char* plainRunEnd(const char* at, const char* end, bool& wide)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    while (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, lastControl), lastControl);
        const __m128i stops
            = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control);
        const int stopMask = _mm_movemask_epi8(stops);
        const int highMask = _mm_movemask_epi8(bytes);
        if (stopMask != 0) {
            const int first = __builtin_ctz(unsigned(stopMask));
            wide = wide || (highMask & ((1 << first) - 1)) != 0;
            return at + first;
        }
        wide = wide || highMask != 0;
        at += 16;
    }
#endif
    for (; at < end; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte == '"' || byte == '\\' || byte < 0x20)
            return at;
        wide = wide || byte >= 0x80;
    }
    return end;
}

// The text of a UTF-8 run, decoded and checked in one pass by Qt's own
// decoder (overlong forms, surrogates, code points past U+10FFFF and cut
// sequences are errors; a byte order mark is kept as text); none when the
// run is not UTF-8.
std::optional<QString> utf8Text(QByteArrayView run)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(run);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A run of a string between escapes, appended; false when it is not UTF-8.
bool appendRun(QString& text, QByteArrayView run, bool wide)
{
    if (!wide) {
        text.append(QLatin1StringView(run));
        return true;
    }
    const std::optional<QString> decoded = utf8Text(run);
    if (!decoded)
        return false;
    text.append(*decoded);
    return true;
}

std::optional<char16_t> hexUnit(const char* digits)
{
    char16_t unit = 0;
    for (int i = 0; i < 4; ++i) {
        const char digit = digits[i];
        int value = 0;
        if (digit >= '0' && digit <= '9')
            value = digit - '0';
        else if (digit >= 'a' && digit <= 'f')
            value = digit - 'a' + 10;
        else if (digit >= 'A' && digit <= 'F')
            value = digit - 'A' + 10;
        else
            return std::nullopt;
        unit = char16_t(unit << 4 | value);
    }
    return unit;
}

// The UTF-16 unit an escape stands for and the bytes it takes after its
// backslash. Qt's parser adds each \u escape's unit as it is, a surrogate
// too, so a pair written as two escapes is the pair again.
struct Escape {
    char16_t unit = 0;
    int length = 0;
};

std::optional<Escape> escapeAt(const char* at, const char* end)
{
    if (at == end)
        return std::nullopt;
    switch (*at) {
    case '"': return Escape{u'"', 1};
    case '\\': return Escape{u'\\', 1};
    case '/': return Escape{u'/', 1};
    case 'b': return Escape{u'\b', 1};
    case 'f': return Escape{u'\f', 1};
    case 'n': return Escape{u'\n', 1};
    case 'r': return Escape{u'\r', 1};
    case 't': return Escape{u'\t', 1};
    case 'u': {
        if (end - at < 5)
            return std::nullopt;
        const auto unit = hexUnit(at + 1);
        if (!unit)
            return std::nullopt;
        return Escape{*unit, 5};
    }
    default: return std::nullopt; // Qt takes the character itself; left to it
    }
}

} // namespace

JsonByteCursor::JsonByteCursor(QByteArrayView bytes)
    : m_at(bytes.data())
    , m_end(bytes.data() + bytes.size())
{
}

void JsonByteCursor::skipSpace()
{
    while (m_at < m_end && isSpace(*m_at))
        ++m_at;
}

bool JsonByteCursor::take(char token)
{
    skipSpace();
    if (m_at == m_end || *m_at != token)
        return false;
    ++m_at;
    return true;
}

bool JsonByteCursor::atEnd()
{
    skipSpace();
    return m_at == m_end;
}

bool JsonByteCursor::takeNull()
{
    skipSpace();
    if (m_end - m_at < 4 || std::memcmp(m_at, "null", 4) != 0)
        return false;
    m_at += 4;
    return true;
}

std::optional<QByteArrayView> JsonByteCursor::key()
{
    if (!take('"'))
        return std::nullopt;
    const char* start = m_at;
    for (; m_at < m_end && *m_at != '"'; ++m_at) {
        const auto byte = static_cast<unsigned char>(*m_at);
        if (byte < 0x20 || byte >= 0x80 || byte == '\\')
            return std::nullopt;
    }
    if (m_at == m_end)
        return std::nullopt;
    const QByteArrayView name(start, m_at);
    ++m_at;
    if (!take(':'))
        return std::nullopt;
    return name;
}

std::optional<QString> JsonByteCursor::string()
{
    if (!take('"'))
        return std::nullopt;
    const char* start = m_at;
    bool wide = false;
    const char* stop = plainRunEnd(start, m_end, wide);
    if (stop == m_end)
        return std::nullopt;
    if (*stop == '\\')
        return escapedString(start);
    if (*stop != '"')
        return std::nullopt; // a control character as it is
    const QByteArrayView run(start, stop);
    std::optional<QString> text = wide ? utf8Text(run) : QString::fromLatin1(run);
    if (text)
        m_at = stop + 1;
    return text;
}

std::optional<QString> JsonByteCursor::escapedString(const char* start)
{
    QString text;
    const char* at = start;
    while (true) {
        bool wide = false;
        const char* stop = plainRunEnd(at, m_end, wide);
        if (stop == m_end || (*stop != '"' && *stop != '\\'))
            return std::nullopt;
        if (!appendRun(text, QByteArrayView(at, stop), wide))
            return std::nullopt;
        if (*stop == '"') {
            m_at = stop + 1;
            return text;
        }
        const std::optional<Escape> escape = escapeAt(stop + 1, m_end);
        if (!escape)
            return std::nullopt;
        text.append(QChar(escape->unit));
        at = stop + 1 + escape->length;
    }
}

std::optional<double> JsonByteCursor::number()
{
    skipSpace();
    const char* start = m_at;
    const char* at = m_at;
    const auto digits = [&] {
        const char* from = at;
        while (at < m_end && *at >= '0' && *at <= '9')
            ++at;
        return at != from;
    };
    if (at < m_end && *at == '-')
        ++at;
    if (at < m_end && *at == '0')
        ++at;
    else if (!digits())
        return std::nullopt;
    if (at < m_end && *at == '.') {
        ++at;
        if (!digits())
            return std::nullopt;
    }
    if (at < m_end && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at < m_end && (*at == '+' || *at == '-'))
            ++at;
        if (!digits())
            return std::nullopt;
    }
    if (at - start > longestNumber)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(start, at, value);
    // Negative zero: whether it stays negative differs between Qt's versions.
    if (error != std::errc() || end != at || (value == 0 && *start == '-'))
        return std::nullopt;
    m_at = at;
    return value;
}

std::optional<QByteArrayView> JsonByteCursor::objectBytes()
{
    skipSpace();
    if (m_at == m_end || *m_at != '{')
        return std::nullopt;
    int depth = 0;
    for (const char* at = m_at; at < m_end; ++at) {
        switch (*at) {
        case '{':
        case '[':
            if (++depth > deepestObject)
                return std::nullopt;
            break;
        case '}':
        case ']':
            if (--depth == 0) {
                const QByteArrayView object(m_at, at + 1);
                m_at = at + 1;
                return object;
            }
            break;
        case '"':
            for (++at; at < m_end && *at != '"'; ++at) {
                if (*at == '\\' && ++at == m_end)
                    return std::nullopt;
            }
            if (at == m_end)
                return std::nullopt;
            break;
        default: break;
        }
    }
    return std::nullopt;
}

} // namespace qm::library
