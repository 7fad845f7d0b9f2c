// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <map>
#include <optional>

namespace qm {

// One tool action of the agent, as one line of the action log: when, in
// which chat and step, which tool with which arguments, its risk, who let it
// run ("user", "plan" or "auto(localRead)"), how it ended, a short summary and
// how long it ran.
struct AssistantActionRecord {
    enum class Outcome { ok, failed, denied };
    static constexpr std::array<const char*, 3> outcomeRawValues{"ok", "failed", "denied"};

    QDateTime at;
    QUuid conversationID;
    qint64 step = 0;
    QString tool;
    std::map<QString, QString> args;
    QString risk;
    QString approvedBy;
    Outcome outcome = Outcome::ok;
    QString summary;
    qint64 durationMs = 0;

    // The ten keys, dates in whole UTC seconds, the chat id upper-case.
    QJsonObject toJson() const;
    // None unless all ten keys are there with values of their types.
    static std::optional<AssistantActionRecord> fromJson(const QJsonObject& object);

    friend bool operator==(const AssistantActionRecord&, const AssistantActionRecord&) = default;
};

} // namespace qm
