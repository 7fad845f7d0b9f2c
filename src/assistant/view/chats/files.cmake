# SPDX-License-Identifier: GPL-3.0-or-later
# The chat's files sheet and its history sheet, over the chat store.
list(APPEND assistant_view_sources
  chats/AssistantChatFilesModel.cpp
  chats/AssistantFilesSheetModel.cpp
  chats/AssistantHistoryConversationsModel.cpp
  chats/AssistantHistoryFilter.cpp
  chats/AssistantHistoryProjectsModel.cpp
  chats/AssistantHistorySheetModel.cpp
  chats/ChatDateText.cpp)
list(APPEND assistant_view_headers
  chats/AssistantChatFilesModel.h
  chats/AssistantFilesSheetModel.h
  chats/AssistantHistoryConversationsModel.h
  chats/AssistantHistoryProjectsModel.h
  chats/AssistantHistorySheetModel.h)
list(APPEND assistant_view_qml
  chats/AssistantChatDeletionDialog.qml
  chats/AssistantChatCheckBox.qml
  chats/AssistantFilesView.qml
  chats/AssistantHistoryView.qml)
list(APPEND assistant_view_deps qm_assistant_chat)
