// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Health

// The help and feedback sheet: the contact tab and the reports tab, the
// support links, Close (Escape) and the tab's primary button. The report-data
// sheet and the delete-all confirmation open above it.
QuillmarshSheetScaffold {
    id: sheet

    required property FeedbackSheetModel viewModel
    // "What went wrong", offered beside the support links.
    signal diagnosticsRequested()

    // How much shorter than its own height the window is: the scrolled part
    // gives it up, so the sheet fits a small screen whole.
    property real heightToGiveUp: 0

    sheetWidth: 680
    focus: true
    Keys.onEscapePressed: viewModel.close()
    Component.onCompleted: viewModel.shown()

    component Segment: T.AbstractButton {
        id: segment
        property bool selected
        implicitWidth: 200
        implicitHeight: 28
        Accessible.role: Accessible.PageTab
        Accessible.name: text
        background: Rectangle {
            radius: 7
            color: segment.selected ? QuillmarshPalette.accent : QuillmarshPalette.surfaceRaised
            border.color: QuillmarshPalette.hairline
            QuillmarshFocusRing {
                cornerRadius: 7
                shown: segment.visualFocus
            }
        }
        contentItem: Text {
            text: segment.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: segment.selected ? QuillmarshPalette.onAccent : QuillmarshPalette.ink
        }
    }

    header: Component {
        QuillmarshSheetHeader {
            systemImage: "questionmark.bubble"
            tone: QuillmarshStatusTone.Information
            title: sheet.viewModel.texts.headerTitle
            subtitle: sheet.viewModel.texts.headerSubtitle
        }
    }

    content: Component {
        ColumnLayout {
            spacing: 14
            Row {
                spacing: 2
                Accessible.role: Accessible.PageTabList
                Segment {
                    objectName: "contactTab"
                    text: sheet.viewModel.texts.tabContact
                    selected: sheet.viewModel.selectedTab === 0
                    onClicked: sheet.viewModel.selectedTab = 0
                }
                Segment {
                    objectName: "reportsTab"
                    text: sheet.viewModel.texts.tabReports
                    selected: sheet.viewModel.selectedTab !== 0
                    onClicked: sheet.viewModel.selectedTab = 1
                }
            }
            Basic.ScrollView {
                id: scroller
                objectName: "sheetScroller"
                Layout.fillWidth: true
                // The sheet keeps its height whether or not the notice
                // below shows: the scrolled part gives up its room.
                implicitHeight: Math.max(160, 450 - sheet.heightToGiveUp)
                                - (privacyNotice.visible ? privacyNotice.implicitHeight + 14 : 0)
                contentWidth: availableWidth
                Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOn
                ColumnLayout {
                    width: scroller.availableWidth - 14
                    spacing: 16
                    Item { implicitHeight: 3 }
                    FeedbackNotice {
                        objectName: "storageNotice"
                        visible: sheet.viewModel.storageFailed
                        Layout.fillWidth: true
                        tone: QuillmarshStatusTone.Danger
                        text: sheet.viewModel.texts.storageNotice
                    }
                    FeedbackContactTab {
                        visible: sheet.viewModel.selectedTab === 0
                        Layout.fillWidth: true
                        viewModel: sheet.viewModel
                    }
                    FeedbackReportsTab {
                        visible: sheet.viewModel.selectedTab !== 0
                        Layout.fillWidth: true
                        viewModel: sheet.viewModel
                    }
                    Item { implicitHeight: 3 }
                }
            }
            // What pressing Send does with the message, next to the support
            // links and always in view: at the foot of the scrolled form it
            // was cut by the scroll area's edge.
            Text {
                id: privacyNotice
                objectName: "privacyNotice"
                visible: sheet.viewModel.selectedTab === 0
                Layout.fillWidth: true
                text: sheet.viewModel.texts.privacyNotice
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
            }
            RowLayout {
                spacing: 18
                LiquidGhostButtonStyle {
                    objectName: "emailLink"
                    visible: sheet.viewModel.supportEmail !== ""
                    text: sheet.viewModel.supportEmail
                    font.pixelSize: 12
                    onClicked: sheet.viewModel.openEmail()
                }
                LiquidGhostButtonStyle {
                    objectName: "chatLink"
                    visible: sheet.viewModel.chatAvailable
                    text: "Telegram"
                    font.pixelSize: 12
                    onClicked: sheet.viewModel.openChat()
                }
                Text {
                    visible: sheet.viewModel.supportEmail === "" && !sheet.viewModel.chatAvailable
                    text: sheet.viewModel.texts.noSupportAddress
                    font.pixelSize: 12
                    color: QuillmarshPalette.inkTertiary
                }
                Item { Layout.fillWidth: true }
                LiquidGhostButtonStyle {
                    objectName: "diagnosticsLink"
                    text: qsTr("What went wrong")
                    icon.name: "stethoscope"
                    font.pixelSize: 12
                    onClicked: sheet.diagnosticsRequested()
                }
            }
        }
    }

    footer: Component {
        RowLayout {
            LiquidGhostButtonStyle {
                objectName: "closeButton"
                text: sheet.viewModel.texts.close
                role: ButtonRole.Cancel
                onClicked: sheet.viewModel.close()
            }
            Item { Layout.fillWidth: true }
            LiquidGoldButtonStyle {
                objectName: "primaryButton"
                visible: sheet.viewModel.selectedTab === 0 || sheet.viewModel.offersRetry
                text: sheet.viewModel.selectedTab === 0 ? sheet.viewModel.texts.sendMessage
                                                        : sheet.viewModel.texts.retrySending
                enabled: sheet.viewModel.selectedTab === 0 ? sheet.viewModel.canSend : sheet.viewModel.canRetry
                onClicked: sheet.viewModel.selectedTab === 0 ? sheet.viewModel.send() : sheet.viewModel.retry()
            }
        }
    }
}
