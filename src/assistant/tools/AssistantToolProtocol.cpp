// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/AssistantToolProtocol.h"

#include "assistant/tools/AssistantToolError.h"
#include "assistant/tools/AssistantToolTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace qm::AssistantToolProtocol {
namespace {

const QString quotedToolKey = u"\"tool\""_qs;

std::optional<QString> argumentText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isBool())
        return value.toBool() ? u"true"_qs : u"false"_qs;
    if (value.isDouble()) {
        // An integer JSON number is kept exact; an integral double has no fraction part.
        const QVariant exact = value.toVariant();
        if (exact.typeId() == QMetaType::LongLong)
            return QString::number(exact.toLongLong());
        const double number = value.toDouble();
        if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return std::nullopt;
}

std::optional<AssistantToolCall> linePass(const QString& reply, bool known)
{
    QString copy = reply;
    copy.replace(u"```json"_qs, u"\n"_qs);
    copy.replace(u"```"_qs, u"\n"_qs);
    static const QRegularExpression lineBreak(u"\r\n|\n|\r"_qs);
    for (const QString& raw : copy.split(lineBreak, Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        qsizetype end = raw.size();
        while (start < end && (raw.at(start) == u' ' || raw.at(start) == u'\t'))
            ++start;
        while (end > start && (raw.at(end - 1) == u' ' || raw.at(end - 1) == u'\t'))
            --end;
        const QString line = raw.mid(start, end - start);
        if (!line.startsWith(u'{') || !line.contains(quotedToolKey))
            continue;
        if (std::optional<AssistantToolCall> call = parseToolCallJSON(line, known))
            return call;
    }
    return std::nullopt;
}

// How the brace scan reads each character: outside any string, inside one,
// or just after a backslash inside one.
enum class ScanState : unsigned char { outside, inString, escaped };
constexpr int scanStates = 3;

ScanState nextState(ScanState state, QChar character)
{
    switch (state) {
    case ScanState::outside: return character == u'"' ? ScanState::inString : ScanState::outside;
    case ScanState::inString:
        if (character == u'\\')
            return ScanState::escaped;
        return character == u'"' ? ScanState::outside : ScanState::inString;
    case ScanState::escaped: return ScanState::inString;
    }
    return state;
}

// closing[i]: where a scan that reads the reply from i outside any string
// first meets a "}" at depth zero (-1: never), braces inside string literals
// and escaped characters not counting; the span a "{" at i opens ends at
// closing[i + 1]. A scan from each "{" on its own costs the square (parsing
// every span it closes, the cube) of the reply's length; scans that reach the
// same position in the same state go on alike, so two tables filled from the
// end give every answer in one pass each.
std::vector<qsizetype> spanClosings(const QString& reply)
{
    const qsizetype length = reply.size();
    // nextBrace[state][i]: the first brace counted, at i or after, when the scan is
    // in `state` before reading i.
    std::vector<qsizetype> nextBrace[scanStates];
    for (std::vector<qsizetype>& table : nextBrace)
        table.assign(std::size_t(length + 1), -1);
    for (qsizetype i = length - 1; i >= 0; --i) {
        const QChar character = reply.at(i);
        for (int state = 0; state < scanStates; ++state) {
            const auto current = ScanState(state);
            nextBrace[state][std::size_t(i)] =
                current == ScanState::outside && (character == u'{' || character == u'}')
                    ? i
                    : nextBrace[int(nextState(current, character))][std::size_t(i + 1)];
        }
    }
    const std::vector<qsizetype>& braces = nextBrace[int(ScanState::outside)];
    std::vector<qsizetype> closing(std::size_t(length + 1), -1);
    for (qsizetype i = length - 1; i >= 0; --i) {
        const qsizetype brace = braces[std::size_t(i)];
        if (brace < 0 || reply.at(brace) == u'}') {
            closing[std::size_t(i)] = brace;
            continue;
        }
        // A nested span: the scan goes on after it closes.
        const qsizetype nested = closing[std::size_t(brace + 1)];
        closing[std::size_t(i)] = nested < 0 ? -1 : closing[std::size_t(nested + 1)];
    }
    return closing;
}

// Whether the "{" at `start` opens an object with members: after JSON's white
// space comes the quote of a key. Only such a span can be a call, and the test
// spares copying and parsing the spans of a run of braces.
bool opensMembers(const QString& reply, qsizetype start)
{
    qsizetype index = start + 1;
    while (index < reply.size()
           && (reply.at(index) == u' ' || reply.at(index) == u'\t' || reply.at(index) == u'\n' || reply.at(index) == u'\r'))
        ++index;
    return index < reply.size() && reply.at(index) == u'"';
}

// Only the span up to the first "}" that closes it can be one JSON object: one
// running further holds text after that object.
std::optional<AssistantToolCall> balancedSpanPass(const QString& reply, bool known)
{
    const std::vector<qsizetype> closing = spanClosings(reply);
    for (qsizetype start = reply.indexOf(u'{'); start >= 0; start = reply.indexOf(u'{', start + 1)) {
        const qsizetype end = closing[std::size_t(start + 1)];
        if (end < 0 || !opensMembers(reply, start))
            continue;
        const QStringView candidate = QStringView(reply).mid(start, end - start + 1);
        if (candidate.contains(quotedToolKey))
            if (std::optional<AssistantToolCall> call = parseToolCallJSON(candidate.toString(), known))
                return call;
    }
    return std::nullopt;
}

std::optional<AssistantToolCall> search(const QString& reply, bool known)
{
    if (std::optional<AssistantToolCall> call = linePass(reply, known))
        return call;
    return balancedSpanPass(reply, known);
}

// What the reply says before `start` (all of it when negative), a code
// fence opened there and the white space at its end left out; empty when
// nothing but white space comes first.
QString textBefore(const QString& reply, qsizetype start)
{
    QString before = start < 0 ? reply : reply.left(start);
    // A code fence opened for the call goes with it.
    static const QRegularExpression fenceOpening(u"```[A-Za-z]*\\s*$"_qs);
    before.remove(fenceOpening);
    while (!before.isEmpty() && before.back().isSpace())
        before.chop(1);
    return before.trimmed().isEmpty() ? QString() : before;
}

} // namespace

std::optional<AssistantToolCall> extractToolCall(const QString& reply)
{
    return search(reply, true);
}

std::optional<AssistantToolCall> extractAnyToolCall(const QString& reply)
{
    return search(reply, false);
}

QString textBeforeToolCall(const QString& reply)
{
    qsizetype start = reply.indexOf(u'{');
    while (start >= 0 && !(opensMembers(reply, start) && QStringView(reply).mid(start).contains(quotedToolKey)))
        start = reply.indexOf(u'{', start + 1);
    return textBefore(reply, start);
}

std::optional<QString> textBeforeUnfinishedToolCall(const QString& reply)
{
    const std::vector<qsizetype> closing = spanClosings(reply);
    // A span that never closes runs to the reply's end: the key after its
    // opening lies inside it.
    for (qsizetype start = reply.indexOf(u'{'); start >= 0; start = reply.indexOf(u'{', start + 1))
        if (closing[std::size_t(start + 1)] < 0 && opensMembers(reply, start)
            && QStringView(reply).mid(start).contains(quotedToolKey))
            return textBefore(reply, start);
    return std::nullopt;
}

std::optional<AssistantToolCall> parseToolCallJSON(const QString& text, bool knownToolsOnly)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue name = object.value(u"tool"_qs);
    if (!name.isString() || (knownToolsOnly && !AssistantToolTable::toolNamed(name.toString())))
        return std::nullopt;
    AssistantToolCall call{name.toString(), {}};
    const QJsonObject args = object.value(u"args"_qs).toObject();
    for (auto it = args.begin(); it != args.end(); ++it)
        if (std::optional<QString> value = argumentText(it.value()))
            call.args.emplace(it.key(), *value);
    return call;
}

const AssistantTool& checkToolCall(const AssistantToolCall& call)
{
    const AssistantTool* tool = AssistantToolTable::toolNamed(call.name);
    if (!tool)
        throw AssistantToolError(u"Unknown tool "_qs + call.name);
    QStringList missing;
    for (const QString& name : tool->requiredArguments())
        if (!readToolArgument(call.args, name))
            missing.append(name);
    if (!missing.isEmpty())
        throw AssistantToolError(u"Missing required args for "_qs + call.name + u": "_qs + missing.join(u", "_qs));
    return *tool;
}

std::optional<QString> readToolArgument(const std::map<QString, QString>& args, const QString& name)
{
    const auto found = args.find(name);
    if (found == args.end())
        return std::nullopt;
    QString value = found->second.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

QString toolTextSnippet(const QString& text, const QString& query, int radius)
{
    const qsizetype match = text.toLower().indexOf(query);
    if (match < 0)
        return text.left(2 * qsizetype(radius));
    const qsizetype from = std::max<qsizetype>(0, match - radius);
    const qsizetype to = std::min<qsizetype>(text.size(), match + query.size() + radius);
    QString excerpt = text.mid(from, to - from);
    static const QRegularExpression lineBreak(u"\r\n|[\n\r\v\f\u0085\u2028\u2029]"_qs);
    excerpt.replace(lineBreak, u" "_qs);
    return excerpt;
}

} // namespace qm::AssistantToolProtocol
