# SPDX-License-Identifier: GPL-3.0-or-later
# The composer's voice pieces: the microphone button over the chat's own
# microphone, the voice status row under the bar and the global dictation
# panel, with their view model and texts.
list(APPEND assistant_view_sources
  voice/AssistantComposerVoiceModel.cpp
  voice/ComposerVoiceTexts.cpp)
list(APPEND assistant_view_headers
  voice/AssistantComposerVoiceModel.h)
list(APPEND assistant_view_qml
  voice/AssistantComposerVoiceButton.qml
  voice/AssistantVoiceStatusRow.qml
  voice/AssistantDictationStatusPanel.qml)
