# SPDX-License-Identifier: GPL-3.0-or-later
# The chat's message rows: each message's presentation, its bubble and content
# column, and what the rows' controls do.
list(APPEND assistant_view_sources
  messages/AssistantMessageActions.cpp
  messages/AssistantMessageRowContext.cpp
  messages/AssistantMessageRowModel.cpp)
list(APPEND assistant_view_headers
  messages/AssistantMessageActions.h
  messages/AssistantMessageRowModel.h)
list(APPEND assistant_view_qml
  messages/AssistantMessageRow.qml
  messages/AssistantMessageContent.qml
  messages/AssistantMessageActionButton.qml
  messages/AssistantMessageActionsMenu.qml
  messages/AssistantMessageStatusLine.qml
  messages/AssistantReasoningDisclosure.qml)
