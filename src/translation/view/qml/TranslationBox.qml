// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Translation
import Quillmarsh.Ui

// The inline translation card: a header with the close button, then the
// failure notice with Retry, or the translation (or "Translating…"), and,
// once a translation arrived, Copy and Read aloud. It starts translating
// when it is shown.
QuillmarshContentSurfaceModifier {
    id: card

    required property TranslationBoxModel viewModel

    cornerRadius: 10
    implicitHeight: column.implicitHeight + 28

    Component.onCompleted: card.viewModel.start()

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: card.width - 28
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            SymbolImage {
                systemName: "character.bubble"
                size: 12
                color: QuillmarshPalette.inkSecondary
                Accessible.ignored: true
            }
            Text {
                text: qsTr("Translation")
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: QuillmarshPalette.inkSecondary
            }
            Item { Layout.fillWidth: true }
            QuillmarshNeutralIconButtonStyle {
                objectName: "closeTranslationButton"
                size: 24
                icon.name: "xmark.circle.fill"
                Accessible.name: qsTr("Close")
                Basic.ToolTip.text: qsTr("Close")
                Basic.ToolTip.visible: hovered
                onClicked: card.viewModel.close()
            }
        }

        QuillmarshStatusSurfaceModifier {
            objectName: "translationFailure"
            visible: card.viewModel.hasError
            tone: QuillmarshStatusTone.Danger
            cornerRadius: 16
            Layout.fillWidth: true
            implicitHeight: failureRow.implicitHeight + 24
            RowLayout {
                id: failureRow
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 12
                QuillmarshNoticeIcon {
                    systemName: "exclamationmark.triangle.fill"
                    tone: QuillmarshStatusTone.Danger
                    Layout.alignment: Qt.AlignTop
                }
                ColumnLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    Text {
                        objectName: "translationFailureText"
                        text: card.viewModel.errorText
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: QuillmarshPalette.ink
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    LiquidGoldButtonStyle {
                        objectName: "retryTranslationButton"
                        text: qsTr("Retry")
                        onClicked: card.viewModel.retry()
                    }
                }
            }
        }

        TextEdit {
            id: translationText
            objectName: "translationText"
            visible: !card.viewModel.hasError
            readOnly: true
            selectByMouse: true
            activeFocusOnPress: true
            textFormat: TextEdit.PlainText
            text: card.viewModel.hasTranslation ? card.viewModel.translation : qsTr("Translating…")
            font.pixelSize: 14
            color: card.viewModel.hasTranslation ? QuillmarshPalette.ink : QuillmarshPalette.inkSecondary
            selectionColor: QuillmarshPalette.accent
            wrapMode: TextEdit.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            QuillmarshFocusRing { textField: translationText; cornerRadius: 6 }
        }

        RowLayout {
            objectName: "translationActions"
            visible: card.viewModel.hasTranslation
            spacing: 8
            LiquidGhostButtonStyle {
                objectName: "copyTranslationButton"
                text: qsTr("Copy")
                icon.name: "doc.on.doc"
                onClicked: card.viewModel.copyTranslation()
            }
            LiquidGhostButtonStyle {
                objectName: "readTranslationButton"
                text: card.viewModel.isSpeaking ? qsTr("Stop") : qsTr("Read aloud")
                icon.name: card.viewModel.isSpeaking ? "stop.fill" : "speaker.wave.2"
                onClicked: card.viewModel.toggleReadAloud()
            }
        }
    }
}
