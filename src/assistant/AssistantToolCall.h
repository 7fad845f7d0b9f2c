// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <map>

namespace qm {

// One tool call parsed from a model reply: the tool's name and its text
// arguments. Two calls are equal when both are equal.
struct AssistantToolCall {
    QString name;
    std::map<QString, QString> args;

    friend bool operator==(const AssistantToolCall&, const AssistantToolCall&) = default;
};

} // namespace qm
