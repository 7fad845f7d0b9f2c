# SPDX-License-Identifier: GPL-3.0-or-later
# The conversation's text rules: tool labels, message and failure texts, and
# the composer's quick commands.
list(APPEND assistant_view_sources
  conversation/AnswerMarkdown.cpp
  conversation/AssistantApprovalCardText.cpp
  conversation/AssistantErrorDisplayText.cpp
  conversation/AssistantMessageDisplayText.cpp
  conversation/AssistantMessageRowState.cpp
  conversation/AssistantToolCatalogue.cpp
  conversation/SlashCommand.cpp)
list(APPEND assistant_view_deps qm_assistant_prompt qm_research)
