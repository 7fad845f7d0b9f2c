// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AssistantActionRecord.h"

#include "base/EnumRawValues.h"
#include "base/IsoDate.h"
#include "base/JsonFields.h"

namespace qm {

// Converts an action record to the JSON object of one log line and back. toJson writes every
// field; fromJson is stricter than a plain reverse: it checks that the keys have the right types,
// then parses the date, chat id and outcome, and only then fills the record. Any failure gives
// none, so a caller gets a complete record or nothing. Both directions use the same table of
// outcome names, which must stay in step with the enum.
QJsonObject AssistantActionRecord::toJson() const
{
    QJsonObject arguments;
    for (const auto& [name, value] : args)
        arguments.insert(name, value);
    return {{u"at"_qs, isodate::write(at)},
            {u"conversationID"_qs, json::uuidText(conversationID)},
            {u"step"_qs, step},
            {u"tool"_qs, tool},
            {u"args"_qs, arguments},
            {u"risk"_qs, risk},
            {u"approvedBy"_qs, approvedBy},
            {u"outcome"_qs, enumRawValue(outcome, outcomeRawValues)},
            {u"summary"_qs, summary},
            {u"durationMs"_qs, durationMs}};
}

std::optional<AssistantActionRecord> AssistantActionRecord::fromJson(const QJsonObject& object)
{
    // isDouble is true for every JSON number, so the variant's type tells whole numbers apart: 3
    // passes and 3.5 is refused.
    const auto isInteger = [&](const char16_t* key) {
        const QJsonValue value = object.value(QString::fromUtf16(key));
        return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
    };
    for (const char16_t* key : {u"at", u"conversationID", u"tool", u"risk", u"approvedBy", u"outcome", u"summary"})
        if (!object.value(QString::fromUtf16(key)).isString())
            return std::nullopt;
    if (!isInteger(u"step") || !isInteger(u"durationMs") || !object.value(u"args"_qs).isObject())
        return std::nullopt;
    AssistantActionRecord record;
    // Fractions of a second are accepted on reading although toJson writes whole seconds.
    const std::optional<QDateTime> at = isodate::parse(object.value(u"at"_qs).toString(), isodate::Fraction::Allow);
    // A malformed id parses to the null id, so the one null check below refuses both.
    const QUuid conversation = QUuid::fromString(object.value(u"conversationID"_qs).toString());
    const std::optional<Outcome> outcome =
        enumFromRawValue<Outcome>(object.value(u"outcome"_qs).toString(), outcomeRawValues);
    if (!at || conversation.isNull() || !outcome)
        return std::nullopt;
    const QJsonObject arguments = object.value(u"args"_qs).toObject();
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        // One argument that is not a string refuses the whole record instead of dropping that
        // argument.
        if (!it.value().isString())
            return std::nullopt;
        record.args.emplace(it.key(), it.value().toString());
    }
    record.at = *at;
    record.conversationID = conversation;
    record.step = object.value(u"step"_qs).toInteger();
    record.tool = object.value(u"tool"_qs).toString();
    record.risk = object.value(u"risk"_qs).toString();
    record.approvedBy = object.value(u"approvedBy"_qs).toString();
    record.outcome = *outcome;
    record.summary = object.value(u"summary"_qs).toString();
    record.durationMs = object.value(u"durationMs"_qs).toInteger();
    return record;
}

} // namespace qm
