# SPDX-License-Identifier: GPL-3.0-or-later
# The Ask bar's overlay: the card over the Ask flow, its answer area and the
# composed texts around them.
list(APPEND assistant_view_sources
  askbar/AskOverlayModel.cpp)
list(APPEND assistant_view_headers
  askbar/AskBarViewModelForeign.h
  askbar/AskOverlayModel.h)
list(APPEND assistant_view_qml
  askbar/AskBarOverlay.qml
  askbar/AskBarAnswerArea.qml
  askbar/AskBarBubble.qml
  askbar/AskBarGlassButton.qml
  askbar/AskBarKeycap.qml)
list(APPEND assistant_view_deps qm_assistant_askbar_answer)
