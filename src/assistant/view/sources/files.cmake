# SPDX-License-Identifier: GPL-3.0-or-later
# The chat's research side views: the research sources sheet and the
# research context panel above the composer.
list(APPEND assistant_view_sources
  sources/AssistantChatResearchContextViewModel.cpp
  sources/AssistantChatResearchSourcesViewModel.cpp
  sources/AssistantResearchCollectionListModel.cpp
  sources/AssistantResearchSourceListModel.cpp
  sources/ResearchChangeSignals.cpp
  sources/ResearchContextSummary.cpp
  sources/ResearchSourceSelection.cpp)
list(APPEND assistant_view_headers
  sources/AssistantChatResearchContextViewModel.h
  sources/AssistantChatResearchSourcesViewModel.h
  sources/AssistantResearchCollectionListModel.h
  sources/AssistantResearchSourceListModel.h)
list(APPEND assistant_view_qml
  sources/AssistantChatResearchContextView.qml
  sources/AssistantChatResearchSourcesView.qml
  sources/AssistantResearchPlainButton.qml
  sources/AssistantResearchSourceCheckBox.qml)
list(APPEND assistant_view_deps qm_assistant_chat qm_research_store)
