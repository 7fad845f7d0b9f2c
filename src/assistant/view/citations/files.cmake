# SPDX-License-Identifier: GPL-3.0-or-later
# The citation chips under an answer, their inspector, the source states and
# the checked opening of a cited source.
list(APPEND assistant_view_sources
  citations/AssistantCitationDisplay.cpp
  citations/AssistantCitationFileChecks.cpp
  citations/AssistantCitationInspectorModel.cpp
  citations/AssistantCitationPresentation.cpp
  citations/AssistantCitationSourceOpening.cpp
  citations/AssistantCitationStripModel.cpp
  citations/CitedFileCheck.cpp
  citations/DesktopSourceOpener.cpp
  citations/ResearchStoredCopyLookup.cpp)
list(APPEND assistant_view_headers
  citations/AssistantCitationInspectorModel.h
  citations/AssistantCitationStripModel.h)
list(APPEND assistant_view_qml
  citations/qml/AssistantCitationChip.qml
  citations/qml/AssistantCitationInspector.qml
  citations/qml/AssistantCitationView.qml)
list(APPEND assistant_view_deps Qt6::Gui)
