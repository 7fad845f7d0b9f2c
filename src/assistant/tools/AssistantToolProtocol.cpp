// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/AssistantToolProtocol.h"

#include "assistant/tools/AssistantToolError.h"
#include "assistant/tools/AssistantToolTable.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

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

// Every span from `start` that closes at depth 1, in order; braces inside
// string literals and escaped characters do not count.
std::optional<AssistantToolCall> bracesFrom(const QString& reply, qsizetype start, bool known)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (qsizetype index = start; index < reply.size(); ++index) {
        const QChar character = reply.at(index);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (character == u'\\')
                escaped = true;
            else if (character == u'"')
                inString = false;
            continue;
        }
        if (character == u'"') {
            inString = true;
        } else if (character == u'{') {
            ++depth;
        } else if (character == u'}') {
            if (depth == 1) {
                const QString candidate = reply.mid(start, index - start + 1);
                if (candidate.contains(quotedToolKey))
                    if (std::optional<AssistantToolCall> call = parseToolCallJSON(candidate, known))
                        return call;
            }
            --depth;
        }
    }
    return std::nullopt;
}

std::optional<AssistantToolCall> search(const QString& reply, bool known)
{
    if (std::optional<AssistantToolCall> call = linePass(reply, known))
        return call;
    for (qsizetype start = reply.indexOf(u'{'); start >= 0; start = reply.indexOf(u'{', start + 1))
        if (std::optional<AssistantToolCall> call = bracesFrom(reply, start, known))
            return call;
    return std::nullopt;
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
