// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Assistant

// The composer's microphone: a 40-point circle with the symbol of what a press
// does (record, stop and transcribe, or cancel the transcription). Red while
// it records; disabled while an answer is being written.
Basic.AbstractButton {
    id: button
    objectName: "composerMicButton"

    required property AssistantComposerVoiceModel voiceModel

    implicitWidth: 40
    implicitHeight: 40
    Layout.preferredWidth: 40
    Layout.preferredHeight: 40
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    enabled: voiceModel.microphoneEnabled
    opacity: enabled ? 1 : 0.42
    Accessible.name: voiceModel.microphoneLabel
    Accessible.description: voiceModel.statusText
    ToolTip.text: voiceModel.microphoneLabel
    ToolTip.visible: hovered && voiceModel.microphoneLabel !== ""
    onClicked: voiceModel.toggle()

    background: Rectangle {
        objectName: "micCircle"
        radius: width / 2
        color: button.voiceModel.recording
               ? Qt.rgba(QuillmarshPalette.danger.r, QuillmarshPalette.danger.g, QuillmarshPalette.danger.b, 0.20)
               : Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b,
                         button.hovered || button.down ? 0.09 : 0.045)
        QuillmarshFocusRing { shown: button.visualFocus; cornerRadius: parent.radius }
    }
    contentItem: SymbolImage {
        objectName: "micSymbol"
        systemName: button.voiceModel.microphoneSymbol
        size: 15
        font.weight: Font.DemiBold
        color: button.voiceModel.recording ? QuillmarshPalette.danger : QuillmarshPalette.inkSecondary
    }
}
