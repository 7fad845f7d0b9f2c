// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The card of a research answer in the chat: the answer, selectable, with its
// passage markers as numbered links. Every link is handled here: a passage of
// this research opens in the workspace, anything else is dropped, and nothing
// is ever handed to the desktop.
TextEdit {
    id: card
    objectName: "assistant.research.answer"

    required property AssistantResearchAnswerModel answerModel

    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    // The palette's accent for the passage links; the answer itself comes escaped.
    text: "<style>a { color: " + QuillmarshPalette.accent + "; text-decoration: none; }</style>"
          + card.answerModel.richText
    font.pixelSize: 13
    color: QuillmarshPalette.ink
    selectionColor: QuillmarshPalette.accent
    selectedTextColor: QuillmarshPalette.onAccent
    Accessible.role: Accessible.StaticText

    onLinkActivated: link => card.answerModel.openLink(link)
}
