// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The "Continue work" strip: its header (the fold button and "Open Library")
// and, unless folded, the running work, the recent chats and the recent
// library items, each row followed by a divider, or the empty-state line.
Column {
    id: section
    objectName: "continueWork"

    required property AssistantStartScreenModel startModel

    spacing: 0

    component Divider: Rectangle {
        width: section.width
        height: 1
        color: QuillmarshPalette.hairline
        opacity: 0.45
    }

    RowLayout {
        width: section.width
        spacing: 0

        T.AbstractButton {
            id: foldButton
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            objectName: "foldButton"
            Layout.bottomMargin: 12
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Continue work")
            Accessible.description: section.startModel.collapseStateText
            onClicked: section.startModel.toggleRecentCollapsed()
            contentItem: Row {
                spacing: 8
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    systemName: section.startModel.recentCollapsed ? "chevron.right" : "chevron.down"
                    size: 12
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Continue work")
                    font.pixelSize: 19
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
            }
            QuillmarshFocusRing { shown: foldButton.visualFocus; cornerRadius: 6 }
        }
        Item { Layout.fillWidth: true }
        T.AbstractButton {
            id: libraryButton
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            objectName: "openLibrary"
            Layout.bottomMargin: 12
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: qsTr("Open Library")
            onClicked: section.startModel.openLibrary()
            contentItem: Text {
                text: qsTr("Open Library")
                font.pixelSize: 12
                font.weight: Font.Medium
                color: QuillmarshPalette.accent
            }
            QuillmarshFocusRing { shown: libraryButton.visualFocus; cornerRadius: 4 }
        }
    }

    Column {
        objectName: "continueWorkContent"
        width: section.width
        visible: !section.startModel.recentCollapsed
        spacing: 0

        Repeater {
            model: section.startModel.tasks
            delegate: Column {
                id: taskEntry
                required property string taskId
                required property string title
                required property string subtitle
                required property bool hasFraction
                required property real fraction
                required property string percent
                required property bool cancellable
                required property string cancelHelp
                required property string refusal
                width: section.width
                AssistantContinueWorkTaskRow {
                    width: section.width
                    title: taskEntry.title
                    subtitle: taskEntry.subtitle
                    hasFraction: taskEntry.hasFraction
                    fraction: taskEntry.fraction
                    percent: taskEntry.percent
                    cancellable: taskEntry.cancellable
                    cancelHelp: taskEntry.cancelHelp
                    refusal: taskEntry.refusal
                    onCancelClicked: section.startModel.tasks.cancel(taskEntry.taskId)
                }
                Divider {}
            }
        }
        Repeater {
            model: section.startModel.chats
            delegate: Column {
                id: chatEntry
                required property int index
                required property string title
                required property string kindText
                required property string symbol
                required property string tint
                required property string dateText
                required property bool rowEnabled
                width: section.width
                AssistantRecentRowButton {
                    objectName: "recentChat"
                    width: section.width
                    title: chatEntry.title
                    kindText: chatEntry.kindText
                    symbol: chatEntry.symbol
                    tintName: chatEntry.tint
                    dateText: chatEntry.dateText
                    enabled: chatEntry.rowEnabled
                    onClicked: section.startModel.openChat(chatEntry.index)
                }
                Divider {}
            }
        }
        Repeater {
            model: section.startModel.libraryItems
            delegate: Column {
                id: itemEntry
                required property int index
                required property string title
                required property string kindText
                required property string symbol
                required property string tint
                required property string dateText
                width: section.width
                AssistantRecentRowButton {
                    objectName: "recentItem"
                    width: section.width
                    title: itemEntry.title
                    kindText: itemEntry.kindText
                    symbol: itemEntry.symbol
                    tintName: itemEntry.tint
                    dateText: itemEntry.dateText
                    hint: qsTr("Open in Library")
                    onClicked: section.startModel.openLibraryItem(itemEntry.index)
                }
                Divider {}
            }
        }
        Row {
            objectName: "emptyState"
            visible: section.startModel.showsEmptyState
            topPadding: 18
            bottomPadding: 18
            spacing: 10
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                systemName: "clock.arrow.circlepath"
                size: 13
                color: QuillmarshPalette.inkTertiary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Your recent files and conversations will appear here.")
                font.pixelSize: 13
                color: QuillmarshPalette.inkTertiary
            }
        }
    }
}
