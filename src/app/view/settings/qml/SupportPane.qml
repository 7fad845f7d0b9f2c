// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The Help & Feedback pane: the card that opens the Help & Feedback window,
// then the two opt-in consents with their explanation and the privacy policy.
Basic.ScrollView {
    id: pane

    required property SupportPaneModel viewModel

    contentWidth: availableWidth

    component ConsentSwitch: RowLayout {
        id: row
        property string title
        property string description
        property bool on
        signal flipped(bool value)
        spacing: 10
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Text {
                text: row.title
                wrapMode: Text.Wrap
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
                Layout.fillWidth: true
            }
            Text {
                text: row.description
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
                Layout.fillWidth: true
            }
        }
        QuillmarshSwitch {
            objectName: row.objectName + "Toggle"
            checked: row.on
            onToggled: row.flipped(checked)
            Accessible.name: row.title
            Accessible.description: checked ? qsTr("On") : qsTr("Off")
            Layout.alignment: Qt.AlignTop
        }
    }

    Item {
        implicitWidth: pane.availableWidth
        implicitHeight: column.implicitHeight + 40

        ColumnLayout {
            id: column
            x: 22
            y: 20
            width: Math.min(900, pane.availableWidth) - 44
            spacing: 20

            QuillmarshSectionHeading {
                objectName: "paneHeading"
                title: qsTr("Help & Feedback")
                systemImage: "questionmark.bubble"
                Layout.fillWidth: true
            }
            BrandSection {
                objectName: "contactSection"
                title: qsTr("Contact support")
                Layout.fillWidth: true

                ColumnLayout {
                    spacing: 12
                    Layout.fillWidth: true
                    Layout.margins: 8

                    Text {
                        text: pane.viewModel.texts.intro
                        font.pixelSize: 13
                        color: QuillmarshPalette.inkSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    LiquidGoldButtonStyle {
                        id: openSupport
                        objectName: "openSupportButton"
                        // Where the button sits in the window, for scripts that drive it.
                        Timer {
                            interval: 1000
                            repeat: true
                            running: openSupport.visible
                            onTriggered: SettingsPlacements.note("open support",
                                                                 openSupport.mapToItem(null, 0, 0, openSupport.width, openSupport.height))
                        }
                        text: qsTr("Open support")
                        enabled: pane.viewModel.canOpenSupport
                        onClicked: pane.viewModel.openSupport()
                    }
                }
            }
            // The consents sit below the card, outside it.
            Item {
                objectName: "privacyControls"
                Layout.fillWidth: true
                implicitHeight: consents.implicitHeight

                ColumnLayout {
                    id: consents
                    spacing: 12
                    width: parent.width

                    ConsentSwitch {
                        objectName: "diagnosticsConsent"
                        title: pane.viewModel.texts.errorsTitle
                        description: pane.viewModel.texts.errorsDescription
                        on: pane.viewModel.diagnosticsConsent
                        onFlipped: value => pane.viewModel.diagnosticsConsent = value
                    }
                    ConsentSwitch {
                        objectName: "usageConsent"
                        title: pane.viewModel.texts.usageTitle
                        description: pane.viewModel.texts.usageDescription
                        on: pane.viewModel.usageConsent
                        onFlipped: value => pane.viewModel.usageConsent = value
                    }
                    Text {
                        text: pane.viewModel.texts.privacyNote
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkTertiary
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                    }
                    LiquidGhostButtonStyle {
                        objectName: "privacyLink"
                        visible: pane.viewModel.privacyAvailable
                        text: pane.viewModel.texts.privacyLink
                        onClicked: pane.viewModel.openPrivacy()
                        Layout.leftMargin: 8
                    }
                    Text {
                        visible: !pane.viewModel.privacyAvailable
                        text: pane.viewModel.texts.noPrivacyPage
                        wrapMode: Text.Wrap
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkTertiary
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                    }
                }
            }
        }
    }
}
