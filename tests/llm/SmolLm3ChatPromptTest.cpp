// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/SmolLm3ChatPrompt.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The expected texts are what SmolLM3-3B's own chat_template.jinja (at
// revision fcdab600285a) renders through Jinja for the same chats, with
// strftime_now giving "05 March 2026".
TEST(SmolLm3ChatPromptTest, RendersWhatTheModelsOwnTemplateRenders)
{
    // One chat, its thinking switch, and the text expected after the shared header.
    struct Case {
        const char* name;
        std::vector<LlmChatMessage> messages;
        bool thinking;
        const char* expected;
    };
    // Ends in the middle of a line, so each expected text begins with the mode, "/think" or
    // "/no_think".
    const char* metadata = "<|im_start|>system\n## Metadata\n\nKnowledge Cutoff Date: June 2025\nToday Date: 05 March "
                           "2026\nReasoning Mode: ";
    // With thinking off, each assistant turn opens with an empty think block, the earlier one
    // included. In the third case "/think" in the system text wins over the false switch and is
    // removed, leaving "Be short." with no such block. In the last case the answer "\nA1" loses
    // its leading newline. The custom instructions run into the first user turn with no end marker
    // between them.
    const std::vector<Case> cases = {
        {"thinking off", {{u"system"_qs, u"You are brief."_qs}, {u"user"_qs, u"hello"_qs}}, false,
         "/no_think\n\n## Custom Instructions\n\nYou are brief.\n\n<|im_start|>user\nhello<|im_end|>\n"
         "<|im_start|>assistant\n<think>\n\n</think>\n"},
        {"thinking on", {{u"system"_qs, u"You are brief."_qs}, {u"user"_qs, u"hello"_qs}}, true,
         "/think\n\n## Custom Instructions\n\nYou are brief.\n\n<|im_start|>user\nhello<|im_end|>\n"
         "<|im_start|>assistant\n"},
        {"the system text asks to think", {{u"system"_qs, u"Be short. /think"_qs}, {u"user"_qs, u"hi"_qs}}, false,
         "/think\n\n## Custom Instructions\n\nBe short.\n\n<|im_start|>user\nhi<|im_end|>\n<|im_start|>assistant\n"},
        {"several turns, a tool's result as the user's",
         {{u"system"_qs, u"S"_qs},
          {u"user"_qs, u"q1"_qs},
          {u"assistant"_qs, u"\nA1"_qs},
          {u"tool"_qs, u"R"_qs},
          {u"user"_qs, u"q2"_qs}},
         false,
         "/no_think\n\n## Custom Instructions\n\nS\n\n<|im_start|>user\nq1<|im_end|>\n<|im_start|>assistant\n<think>\n\n"
         "</think>\nA1<|im_end|>\n<|im_start|>user\nR<|im_end|>\n<|im_start|>user\nq2<|im_end|>\n<|im_start|>assistant\n"
         "<think>\n\n</think>\n"},
    };
    for (const Case& c : cases) {
        // The date is passed in, so the result does not depend on the day the test runs; day 5 is
        // padded to "05".
        const QByteArray rendered =
            SmolLm3ChatPrompt::render(c.messages, {{u"enable_thinking"_qs, c.thinking}}, QDate(2026, 3, 5));
        EXPECT_EQ(rendered.toStdString(), std::string(metadata) + c.expected) << c.name;
    }
    // The override replaces the whole header and closes the system turn.
    EXPECT_EQ(SmolLm3ChatPrompt::render({{u"system"_qs, u"/system_override Plain rules."_qs}, {u"user"_qs, u"hi"_qs}},
                                        {{u"enable_thinking"_qs, true}}, QDate(2026, 3, 5))
                  .toStdString(),
              "<|im_start|>system\n Plain rules.<|im_end|>\n<|im_start|>user\nhi<|im_end|>\n<|im_start|>assistant\n");
}

TEST(SmolLm3ChatPromptTest, RecognisesOnlyItsOwnTemplate)
{
    // An excerpt is enough: it holds the override command, the reasoning mode line and the custom
    // instructions heading.
    EXPECT_TRUE(SmolLm3ChatPrompt::recognises(
        "{{- \"<|im_start|>system\\n\" -}}{%- if \"/system_override\" in system_message -%}{{- \"Reasoning Mode: \" + "
        "reasoning_mode -}}{{- \"## Custom Instructions\\n\\n\" -}}"));
    // Sharing the "<|im_start|>" marker is not enough, since this simpler template uses it too.
    EXPECT_FALSE(SmolLm3ChatPrompt::recognises("{% for message in messages %}{{'<|im_start|>' + message['role'] }}"));
}

} // namespace
} // namespace qm
