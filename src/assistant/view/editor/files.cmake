# SPDX-License-Identifier: GPL-3.0-or-later
# The chat's message field and the sheet that creates or edits a chat.
list(APPEND assistant_view_sources
  editor/AssistantChatEditorModel.cpp
  editor/AssistantComposerComposition.cpp)
list(APPEND assistant_view_headers
  editor/AssistantChatEditorModel.h
  editor/AssistantComposerComposition.h)
list(APPEND assistant_view_qml
  editor/AssistantComposerEditor.qml
  editor/AssistantChatEditor.qml)
list(APPEND assistant_view_deps qm_assistant_chat)
