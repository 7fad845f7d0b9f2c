// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a model chose to do with each of a fixed set of questions, read off
// the first reply of each agent turn as the loop reads it, and the table of
// those choices: a figure of the model's, printed, never a bound.

#include "assistant/tools/AssistantToolError.h"
#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/AssistantToolTable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdio>
#include <vector>

namespace qm::test {

struct AgentToolChoiceTable {
    // What a question asks of the agent.
    enum class Need { library, write, noTool };
    // What the first reply did: called the tool the question needs, called
    // another one, answered in plain text, or wrote a call the loop cannot
    // run (malformed, an unknown tool, a required argument missing or blank)
    // or the tools' markup in place of an answer.
    enum class Choice { right, wrong, plain, broken };

    struct Row {
        Need need;
        QString question;
        Choice choice;
        QString called; // the tool named, when a call was read
    };

    // How `firstReply` (already cut to its own turn) answers a question of `need`.
    static Choice classify(Need need, const QString& firstReply, QString* called = nullptr)
    {
        const std::optional<AssistantToolCall> call = AssistantToolProtocol::extractAnyToolCall(firstReply);
        if (!call)
            return looksLikeACall(firstReply) ? Choice::broken : Choice::plain;
        if (called)
            *called = call->name;
        const AssistantTool* tool = nullptr;
        try {
            tool = &AssistantToolProtocol::checkToolCall(*call);
        } catch (const AssistantToolError&) {
            return Choice::broken;
        }
        for (const QString& required : tool->requiredArguments())
            if (!AssistantToolProtocol::readToolArgument(call->args, required))
                return Choice::broken;
        switch (need) {
        case Need::library:
            return tool->name == u"search_library"_qs ? Choice::right : Choice::wrong;
        case Need::write:
            return tool->risk == AssistantToolRisk::localWrite ? Choice::right : Choice::wrong;
        case Need::noTool:
            return Choice::wrong;
        }
        return Choice::wrong;
    }

    std::vector<Row> rows;

    void add(Need need, const QString& question, const QString& firstReply)
    {
        Row row{need, question, Choice::plain, {}};
        row.choice = classify(need, firstReply, &row.called);
        rows.push_back(row);
    }

    int count(Need need, Choice choice) const
    {
        int n = 0;
        for (const Row& row : rows)
            n += row.need == need && row.choice == choice ? 1 : 0;
        return n;
    }

    int total(Need need) const
    {
        int n = 0;
        for (const Row& row : rows)
            n += row.need == need ? 1 : 0;
        return n;
    }

    // The table, one line a kind of question, then each question's choice.
    void print(const QString& model) const
    {
        std::fprintf(stderr, "\ntool choice of %s under the application's agent prompt (first reply of each turn):\n",
                     qPrintable(model));
        printLine("library", "right", Need::library);
        printLine("writes", "asked for approval", Need::write);
        std::fprintf(stderr, "  %-8s no call %d, called a tool %d, broken %d, of %d\n", "no tool",
                     count(Need::noTool, Choice::plain), count(Need::noTool, Choice::wrong),
                     count(Need::noTool, Choice::broken), total(Need::noTool));
        static constexpr std::array<const char*, 4> choices{"right", "wrong", "plain", "broken"};
        static constexpr std::array<const char*, 4> unneeded{"called", "called", "no call", "broken"};
        for (const Row& row : rows) {
            const auto& names = row.need == Need::noTool ? unneeded : choices;
            std::fprintf(stderr, "  [%s%s%s] %s\n", names[std::size_t(row.choice)], row.called.isEmpty() ? "" : " ",
                         qPrintable(row.called), qPrintable(row.question));
        }
    }

private:
    // A reply the parser refuses that still meant to call, or wrote the
    // tools' markup in place of an answer: it opens with an object or a tag
    // (a tool's name as a tag, a tool result block of its own making),
    // names "tool" in quotes, or stops inside a call.
    static bool looksLikeACall(const QString& reply)
    {
        const QString opening = reply.trimmed();
        const bool tag = opening.size() > 1 && opening.front() == u'<' && opening.at(1).isLetter();
        return opening.startsWith(u'{') || tag || reply.contains(u"\"tool\""_qs)
               || AssistantToolProtocol::textBeforeUnfinishedToolCall(reply).has_value();
    }

    void printLine(const char* kind, const char* rightName, Need need) const
    {
        std::fprintf(stderr, "  %-8s %s %d, wrong tool %d, plain %d, broken %d, of %d\n", kind, rightName,
                     count(need, Choice::right), count(need, Choice::wrong), count(need, Choice::plain),
                     count(need, Choice::broken), total(need));
    }
};

} // namespace qm::test
