// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// The last dictations: a disclosure header with the count, and when expanded
// one row per dictation to copy again or delete, and "Clear list". Both
// removals ask first; only this list changes, never the library. An empty
// tray draws nothing.
ColumnLayout {
    id: tray

    required property DictationTrayViewModel viewModel

    visible: viewModel.count > 0
    spacing: 8

    // The relative times keep counting while the list is shown.
    Timer {
        interval: 60000
        repeat: true
        running: tray.visible && tray.viewModel.expanded
        onTriggered: tray.viewModel.refreshTimes()
    }

    component Confirmation: QuillmarshDialog {
        id: dialog
        required property bool wanted
        property string message
        property string confirmText
        signal confirmed()
        signal cancelled()
        parent: T.Overlay.overlay
        width: Math.min(440, (parent ? parent.width : 440) - 48)
        x: ((parent ? parent.width : width) - width) / 2
        y: Math.max(24, ((parent ? parent.height : height) - height) / 3)
        onWantedChanged: wanted ? open() : close()
        // Any dismissal (Escape included) counts as Cancel.
        onClosed: if (wanted) cancelled()
        background: Rectangle {
            radius: 14
            color: QuillmarshPalette.surface
            border.color: QuillmarshPalette.hairline
        }
        header: Text {
            topPadding: 18
            leftPadding: 18
            rightPadding: 18
            text: dialog.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        Text {
            width: dialog.availableWidth
            text: dialog.message
            wrapMode: Text.WordWrap
            color: QuillmarshPalette.ink
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "cancelButton"
                role: ButtonRole.Cancel
                Layout.bottomMargin: 18
                text: qsTr("Cancel")
                onClicked: dialog.cancelled()
            }
            QuillmarshDestructiveButtonStyle {
                objectName: "confirmButton"
                Layout.bottomMargin: 18
                Layout.rightMargin: 18
                text: dialog.confirmText
                onClicked: dialog.confirmed()
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        T.AbstractButton {
            id: disclosure
            objectName: "trayDisclosure"
            focusPolicy: Qt.StrongFocus
            padding: 2
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Last dictations")
            Accessible.description: tray.viewModel.disclosureValue
            onClicked: tray.viewModel.toggleExpanded()
            contentItem: RowLayout {
                spacing: 6
                SymbolImage {
                    systemName: tray.viewModel.expanded ? "chevron.down" : "chevron.right"
                    size: 10
                    color: QuillmarshPalette.ink
                    Accessible.ignored: true
                }
                Text {
                    objectName: "trayTitle"
                    text: qsTr("Last dictations")
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
                Text {
                    objectName: "trayCount"
                    text: tray.viewModel.countText
                    font.pixelSize: 11
                    color: QuillmarshPalette.ink
                }
            }
            background: QuillmarshFocusRing { shown: disclosure.visualFocus; cornerRadius: 6 }
        }
        Item { Layout.fillWidth: true }
        QuillmarshCompactGhostButtonStyle {
            objectName: "clearTrayButton"
            visible: tray.viewModel.expanded
            role: ButtonRole.Destructive
            tint: QuillmarshPalette.inkSecondary
            text: qsTr("Clear list")
            icon.name: "trash"
            onClicked: tray.viewModel.askClear()
        }
    }

    ColumnLayout {
        objectName: "trayRows"
        visible: tray.viewModel.expanded
        spacing: 4
        Layout.fillWidth: true

        Repeater {
            model: tray.viewModel
            delegate: QuillmarshContentSurfaceModifier {
                id: row
                required property int index
                required property string text
                required property string time
                objectName: "trayRow " + index
                cornerRadius: 10
                leftPadding: 12
                rightPadding: 12
                topPadding: 7
                bottomPadding: 7
                Layout.fillWidth: true

                RowLayout {
                    width: parent.width
                    spacing: 10
                    Text {
                        objectName: "trayText"
                        text: row.text
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: QuillmarshPalette.ink
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                        Layout.rightMargin: 8
                    }
                    Text {
                        text: row.time
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                    }
                    QuillmarshNeutralIconButtonStyle {
                        objectName: "copyDictation"
                        size: 30
                        icon.name: "doc.on.doc"
                        font.pixelSize: 11
                        Accessible.name: qsTr("Copy dictation to clipboard")
                        Basic.ToolTip.text: qsTr("Copy to clipboard")
                        Basic.ToolTip.visible: hovered
                        onClicked: tray.viewModel.copy(row.index)
                    }
                    QuillmarshNeutralIconButtonStyle {
                        objectName: "dictationActions"
                        size: 30
                        icon.name: "ellipsis"
                        font.pixelSize: 12
                        Accessible.name: qsTr("Dictation actions")
                        Basic.ToolTip.text: qsTr("Dictation actions")
                        Basic.ToolTip.visible: hovered
                        onClicked: actions.open()

                        QuillmarshMenu {
                            id: actions
                            QuillmarshMenuItem {
                                objectName: "deleteDictation"
                                text: qsTr("Delete dictation")
                                icon.name: "trash"
                                destructive: true
                                onTriggered: tray.viewModel.askDelete(row.index)
                            }
                        }
                    }
                }
            }
        }
    }

    Confirmation {
        objectName: "deleteDictationConfirmation"
        title: qsTr("Delete dictation?")
        message: qsTr("This removes the dictation from this list. A separate copy in the Library, if saved, is kept.")
        confirmText: qsTr("Delete")
        wanted: tray.viewModel.confirmingDelete
        onConfirmed: tray.viewModel.confirmDelete()
        onCancelled: tray.viewModel.cancelDelete()
    }
    Confirmation {
        objectName: "clearDictationsConfirmation"
        title: qsTr("Clear recent dictations?")
        message: qsTr("This clears all recent dictations from this list. Copies saved in the Library are kept.")
        confirmText: qsTr("Clear list")
        wanted: tray.viewModel.confirmClear
        onConfirmed: tray.viewModel.confirmClearList()
        onCancelled: tray.viewModel.cancelClear()
    }
}
