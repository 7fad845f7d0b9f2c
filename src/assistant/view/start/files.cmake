# SPDX-License-Identifier: GPL-3.0-or-later
# The chat screen's start screen, its running-work list and cards, the Listen
# button and live transcript panel, and dropped files.
list(APPEND assistant_view_sources
  start/ActiveTaskListModel.cpp
  start/ActiveTasks.cpp
  start/AssistantDropImport.cpp
  start/AssistantListenPanelModel.cpp
  start/AssistantRecentRowsModel.cpp
  start/AssistantStartStore.cpp
  start/AssistantStartPieces.cpp
  start/AssistantStartScreenModel.cpp
  start/AssistantStoreStartAdapter.cpp
  start/DroppedNameQuoting.cpp)
list(APPEND assistant_view_headers
  start/ActiveTaskListModel.h
  start/AssistantDropImport.h
  start/AssistantListenPanelModel.h
  start/AssistantRecentRowsModel.h
  start/AssistantStartPieces.h
  start/AssistantStartScreenModel.h)
list(APPEND assistant_view_qml
  start/qml/AssistantActiveTaskCard.qml
  start/qml/AssistantActiveTaskCards.qml
  start/qml/AssistantContinueWorkSection.qml
  start/qml/AssistantContinueWorkTaskRow.qml
  start/qml/AssistantDropTarget.qml
  start/qml/AssistantListenButton.qml
  start/qml/AssistantListenPanel.qml
  start/qml/AssistantQuickActionTile.qml
  start/qml/AssistantRecentRowButton.qml
  start/qml/AssistantStartScreen.qml)
list(APPEND assistant_view_deps qm_assistant_chat)
