// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// One attachment as a chip: the kind's symbol, the file's name over the line
// that says how the local AI reads it, the actions menu (Summarize, Translate,
// Delete from chat) and, on a composer chip, the button that takes it off the
// next message. The chip does no work itself: the menu publishes proposals
// the approval card asks about, and deletion is confirmed by the chat screen.
RowLayout {
    id: chip

    // { id, displayName, kind: "document" | "imageOCR", hasImage }.
    property var attachment: ({})
    // A composer chip: it can be taken off the next message.
    property bool removable: false
    property AssistantAttachmentActions actions: null

    readonly property string attachmentID: attachment.id !== undefined ? attachment.id : ""
    readonly property string displayName: attachment.displayName !== undefined ? attachment.displayName : ""
    readonly property bool isImage: attachment.kind === "imageOCR"
    readonly property bool generating: actions !== null && actions.isGenerating

    objectName: "attachmentChip"
    spacing: 7

    SymbolImage {
        objectName: "attachmentKindSymbol"
        Layout.alignment: Qt.AlignVCenter
        systemName: chip.isImage ? "text.viewfinder" : "doc.text.fill"
        size: 14
        color: chip.isImage ? QuillmarshPalette.violet : QuillmarshPalette.accent
        Accessible.ignored: true
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 1
        Text {
            id: nameText
            objectName: "attachmentName"
            Layout.fillWidth: true
            text: chip.displayName
            textFormat: Text.PlainText
            font.pixelSize: 10
            font.weight: Font.DemiBold
            color: QuillmarshPalette.inkSecondary
            elide: Text.ElideMiddle
            maximumLineCount: 1
            Accessible.name: text
            HoverHandler { id: nameHover }
            Basic.ToolTip.text: chip.displayName
            Basic.ToolTip.visible: nameHover.hovered && chip.displayName !== ""
            Basic.ToolTip.delay: 500
        }
        Text {
            objectName: "attachmentCapability"
            Layout.fillWidth: true
            text: chip.actions === null ? ""
                  : (chip.actions.textsRevision, chip.actions.capabilityLine(chip.attachment.kind, chip.attachment.hasImage === true))
            textFormat: Text.PlainText
            font.pixelSize: 9
            color: QuillmarshPalette.inkTertiary
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.name: text
        }
    }

    // Wraps the menu button so that its tooltip still shows while the
    // button is disabled (a disabled control takes no hover).
    Item {
        objectName: "attachmentMenuArea"
        Layout.alignment: Qt.AlignVCenter
        implicitWidth: menuButton.implicitWidth
        implicitHeight: menuButton.implicitHeight
        visible: chip.actions !== null
        HoverHandler { id: menuHover }
        Basic.ToolTip.text: menuButton.toolTip
        Basic.ToolTip.visible: menuHover.hovered
        Basic.ToolTip.delay: 500

        Basic.AbstractButton {
            id: menuButton
            objectName: "attachmentMenuButton"
            readonly property string toolTip: chip.generating ? qsTr("Stop the current answer before summarizing or translating")
                                                              : qsTr("Attachment actions")
            anchors.fill: parent
            implicitWidth: 18
            implicitHeight: 18
            enabled: !chip.generating
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.ButtonMenu
            Accessible.name: qsTr("Actions for %1").arg(chip.displayName)
            Accessible.description: toolTip
            opacity: enabled ? 1 : 0.42
            contentItem: SymbolImage {
                systemName: "ellipsis.circle"
                size: 12
                color: QuillmarshPalette.inkSecondary
            }
            background: QuillmarshFocusRing {
                anchors.margins: -2
                cornerRadius: 9
                shown: menuButton.visualFocus
            }
            onClicked: actionsMenu.popup(menuButton, 0, menuButton.height + 2)
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
        }

        QuillmarshMenu {
            id: actionsMenu
            objectName: "attachmentActionsMenu"
            QuillmarshMenuItem {
                objectName: "summarizeAttachmentItem"
                text: qsTr("Summarize")
                onTriggered: chip.actions.summarize(chip.attachmentID)
            }
            QuillmarshMenu {
                id: translateMenu
                objectName: "translateAttachmentMenu"
                title: qsTr("Translate")
                // The target goes to the store as the English word; only the
                // label follows the interface language.
                QuillmarshMenuItem {
                    objectName: "translateIntoEnglish"
                    text: qsTr("English")
                    onTriggered: chip.actions.translate(chip.attachmentID, "English")
                }
                QuillmarshMenuItem {
                    objectName: "translateIntoRussian"
                    text: qsTr("Russian")
                    onTriggered: chip.actions.translate(chip.attachmentID, "Russian")
                }
                QuillmarshMenuItem {
                    objectName: "translateIntoSpanish"
                    text: qsTr("Spanish")
                    onTriggered: chip.actions.translate(chip.attachmentID, "Spanish")
                }
            }
            Basic.MenuSeparator {}
            QuillmarshMenuItem {
                objectName: "deleteAttachmentItem"
                text: qsTr("Delete from chat")
                icon.name: "trash"
                destructive: true
                enabled: chip.actions !== null && chip.actions.isReadyForInput
                onTriggered: chip.actions.requestDelete(chip.attachmentID)
            }
        }
    }

    Basic.AbstractButton {
        id: removeButton
        objectName: "attachmentRemoveButton"
        Layout.alignment: Qt.AlignVCenter
        visible: chip.removable
        implicitWidth: 16
        implicitHeight: 16
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Remove %1 from this message").arg(chip.displayName)
        HoverHandler { id: removeHover }
        Basic.ToolTip.text: qsTr("Remove from this message")
        Basic.ToolTip.visible: removeHover.hovered
        Basic.ToolTip.delay: 500
        contentItem: SymbolImage {
            systemName: "xmark"
            size: 9
            color: QuillmarshPalette.inkSecondary
        }
        background: QuillmarshFocusRing {
            anchors.margins: -2
            cornerRadius: 8
            shown: removeButton.visualFocus
        }
        onClicked: if (chip.actions !== null) chip.actions.unpend(chip.attachmentID)
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
    }
}
