// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/DeepResearchReply.h"

#include "assistant/tools/computer/ComputerToolError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace qm::DeepResearchTool {

// Turns the HTTP reply of the deep-research service into text: the report, or the reason a request
// failed. Both readers go through Qt's JSON types, which answer a wrong shape with empty objects
// and undefined values, so a body that is not JSON ends in the status text or in the "no report"
// error. reportOf appends its sources through deepResearchSourceLine, one line for each source
// kept.
QString errorDetail(const HttpResponse& response)
{
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    const QJsonObject object = document.object();
    const QJsonValue message = object.value(u"error"_qs).toObject().value(u"message"_qs);
    if (message.isString())
        return message.toString();
    const QJsonValue detail = object.value(u"detail"_qs);
    if (detail.isString())
        return detail.toString();
    return u"HTTP "_qs + QString::number(response.status);
}

QString reportOf(const HttpResponse& response)
{
    const QJsonObject object = QJsonDocument::fromJson(response.body).object();
    const QJsonValue markdown = object.value(u"markdown"_qs);
    if (response.bodyTruncated || !markdown.isString() || markdown.toString().isEmpty())
        throw ComputerToolError::message(u"DeepSearch returned no report."_qs);
    QStringList lines;
    for (const QJsonValue& source : object.value(u"sources"_qs).toArray())
        if (const std::optional<QString> line = deepResearchSourceLine(source.toObject()))
            lines.append(*line);
    QString text = markdown.toString();
    // The heading is added only with at least one line below it, so a report without usable
    // sources stays as it came.
    if (!lines.isEmpty())
        text += u"\n\nSources:\n"_qs + lines.join(u'\n');
    return text;
}

std::optional<QString> deepResearchSourceLine(const QJsonObject& source)
{
    const QJsonValue url = source.value(u"url"_qs);
    const QJsonValue used = source.value(u"used"_qs);
    // Only a literal false in `used` drops a source; when the field is missing or is not a
    // boolean, the source stays.
    if (!url.isString() || (used.isBool() && !used.toBool()))
        return std::nullopt;
    const QJsonValue title = source.value(u"title"_qs);
    return u"\u2022 "_qs + (title.isString() ? title.toString() : url.toString()) + u" — "_qs + url.toString();
}

} // namespace qm::DeepResearchTool
