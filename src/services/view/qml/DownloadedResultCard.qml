// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Services

// The card of the file a video download saved: show it, move it to the Trash
// after a confirmation, undo that, or dismiss the card. Everything it shows
// comes from the view model.
QuillmarshStatusSurfaceModifier {
    id: card

    required property DownloadedResultCardModel viewModel
    readonly property int cardTone: viewModel.tone === "warning" ? QuillmarshStatusTone.Warning
                                                                 : QuillmarshStatusTone.Success

    visible: viewModel.visible
    tone: cardTone
    cornerRadius: 16
    padding: 14

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        QuillmarshNoticeIcon {
            systemName: card.viewModel.icon
            tone: card.cardTone
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "cardTitle"
                text: card.viewModel.title
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            Text {
                Layout.fillWidth: true
                text: card.viewModel.fileName
                maximumLineCount: 2
                elide: Text.ElideMiddle
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
            Text {
                objectName: "deletionError"
                Layout.fillWidth: true
                visible: card.viewModel.deletionError !== ""
                text: card.viewModel.deletionError
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: QuillmarshPalette.danger
            }
        }
        LiquidGoldButtonStyle {
            objectName: "undoButton"
            visible: card.viewModel.actionIsUndo
            text: card.viewModel.actionTitle
            onClicked: card.viewModel.runAction()
        }
        LiquidGhostButtonStyle {
            objectName: "showButton"
            visible: !card.viewModel.actionIsUndo && card.viewModel.actionTitle !== ""
            text: card.viewModel.actionTitle
            onClicked: card.viewModel.runAction()
        }
        QuillmarshNeutralIconButtonStyle {
            objectName: "actionsButton"
            size: 30
            icon.name: "ellipsis.circle"
            Accessible.name: card.viewModel.menuLabel
            Basic.ToolTip.text: qsTr("Result actions")
            Basic.ToolTip.visible: hovered
            onClicked: actions.open()

            QuillmarshMenu {
                id: actions
                QuillmarshMenuItem {
                    objectName: "deleteItem"
                    destructive: true
                    text: qsTr("Delete result")
                    enabled: card.viewModel.canDelete
                    onTriggered: confirmation.open()
                }
                Basic.MenuSeparator {}
                QuillmarshMenuItem {
                    text: qsTr("Dismiss this card")
                    onTriggered: card.viewModel.dismiss()
                }
            }
        }
    }

    QuillmarshDialog {
        id: confirmation
        objectName: "deleteConfirmation"
        title: qsTr("Delete downloaded file?")
        Text {
            text: card.viewModel.confirmationMessage
            wrapMode: Text.WordWrap
            color: QuillmarshPalette.ink
        }
        footer: RowLayout {
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                text: qsTr("Cancel")
                role: ButtonRole.Cancel
                onClicked: confirmation.close()
            }
            QuillmarshDestructiveButtonStyle {
                text: qsTr("Move to Trash")
                onClicked: {
                    confirmation.close();
                    card.viewModel.confirmDelete();
                }
            }
        }
    }
}
