# SPDX-License-Identifier: GPL-3.0-or-later
# The assistant's chat screen: its frame and state, header, menus, deletion
# confirmations, answer settings and instructions, transcript, and the notice
# home shows while the assistant is off.
list(APPEND assistant_view_sources
  hub/ApprovalCardTone.cpp
  hub/AssistantAnswerSettingsModel.cpp
  hub/AssistantChatDeletionModel.cpp
  hub/AssistantConversationsMenuModel.cpp
  hub/AssistantHubPieces.cpp
  hub/AssistantHubViewModel.cpp
  hub/AssistantHubViewModelActions.cpp
  hub/AssistantHubViewModelMessages.cpp
  hub/AssistantTranscriptModel.cpp
  hub/AssistantTranscriptScrollModel.cpp
  hub/AssistantUnavailableModel.cpp
  hub/ChatDeletionTarget.cpp
  hub/InstructionsEditCoalescer.cpp
  hub/TimerDelayedCall.cpp)
list(APPEND assistant_view_headers
  hub/AssistantAnswerSettingsModel.h
  hub/AssistantChatDeletionModel.h
  hub/AssistantConversationsMenuModel.h
  hub/AssistantHubPieces.h
  hub/AssistantHubViewModel.h
  hub/AssistantTranscriptModel.h
  hub/AssistantTranscriptScrollModel.h
  hub/AssistantUnavailableModel.h
  hub/AttachmentFileChooser.h)
list(APPEND assistant_view_qml
  hub/qml/AssistantHubView.qml
  hub/qml/AssistantHubHeaderBar.qml
  hub/qml/AssistantAnswerSettingsMenu.qml
  hub/qml/AssistantConversationsMenu.qml
  hub/qml/AssistantInstructionsEditor.qml
  hub/qml/AssistantChatDeletionDialogs.qml
  hub/qml/AssistantChatTranscript.qml
  hub/qml/AssistantUnavailableView.qml)
list(APPEND assistant_view_deps qm_assistant_chat)
