# SPDX-License-Identifier: GPL-3.0-or-later
# The chat's composer: the bar with its attach, send and stop buttons, the
# pending attachment strip, the quick-command list, and the attachment chip
# and card with their actions (also drawn on sent messages).
list(APPEND assistant_view_sources
  composer/AssistantAttachmentActions.cpp
  composer/AssistantComposerModel.cpp)
list(APPEND assistant_view_headers
  composer/AssistantAttachmentActions.h
  composer/AssistantComposerModel.h)
list(APPEND assistant_view_qml
  composer/AssistantAttachmentCard.qml
  composer/AssistantAttachmentChip.qml
  composer/AssistantComposerBar.qml
  composer/AssistantSlashCommandList.qml)
list(APPEND assistant_view_deps qm_assistant_chat qm_llm)
