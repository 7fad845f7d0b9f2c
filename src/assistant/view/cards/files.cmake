# SPDX-License-Identifier: GPL-3.0-or-later
# The notices above the composer: the model download consent, the approval of
# a pending action and the error row with the memory shortfall.
list(APPEND assistant_view_sources
  cards/AssistantNoticeCardsModel.cpp)
list(APPEND assistant_view_headers
  cards/AssistantNoticeCardsModel.h)
list(APPEND assistant_view_qml
  cards/AssistantModelConsentCard.qml
  cards/AssistantApprovalCard.qml
  cards/AssistantErrorRow.qml)
list(APPEND assistant_view_deps qm_assistant_chat)
