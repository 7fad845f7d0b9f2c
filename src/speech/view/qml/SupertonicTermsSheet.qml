// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Speech

// The one-time acceptance of the local studio voice's licence: the use
// restrictions in the licence's own words, a tick, "Not now" (Escape) and
// "Accept and enable the voice" (Return, only once ticked). The presenter
// closes the sheet when the view model asks for it.
QuillmarshSheetScaffold {
    id: sheet

    required property SupertonicTermsSheetModel viewModel

    sheetWidth: 580
    minHeight: 540
    focus: true
    Keys.onEscapePressed: viewModel.notNow()
    Keys.onReturnPressed: viewModel.accept()
    Keys.onEnterPressed: viewModel.accept()

    // One restriction: its letter, the licence's wording and, in another
    // interface language, a translation for reference below it.
    component RestrictionRow: RowLayout {
        id: row
        required property string marker
        required property string text
        required property string translation
        width: parent ? parent.width : 0
        spacing: 8

        Text {
            Layout.alignment: Qt.AlignTop
            text: row.marker
            font.family: "monospace"
            font.pixelSize: 12
            color: QuillmarshPalette.inkTertiary
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.text
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: QuillmarshPalette.ink
                opacity: 0.9
            }
            Text {
                Layout.fillWidth: true
                visible: row.translation !== ""
                text: row.translation
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                font.italic: true
                color: QuillmarshPalette.inkSecondary
            }
        }
    }

    header: Component {
        QuillmarshSheetHeader {
            systemImage: "speaker.wave.2.bubble.left"
            tone: QuillmarshStatusTone.Information
            title: sheet.viewModel.title
            subtitle: sheet.viewModel.subtitle
            subtitleLineLimit: 0
        }
    }

    content: Component {
        ColumnLayout {
            spacing: 14

            Text {
                objectName: "introduction"
                Layout.fillWidth: true
                text: qsTr("The neural voice is free to use, including commercially, but its licence forbids a short list of uses. You accept once; Quillmarsh records the accepted version locally and never sends anything anywhere.")
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
            }

            QuillmarshContentSurfaceModifier {
                Layout.fillWidth: true
                cornerRadius: 10

                Basic.ScrollView {
                    id: scroller
                    objectName: "restrictionScroller"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    implicitHeight: Math.max(220, Math.min(300, list.implicitHeight))
                    contentWidth: availableWidth
                    Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOn

                    Column {
                        id: list
                        objectName: "restrictionList"
                        x: 12
                        width: scroller.availableWidth - 24
                        topPadding: 12
                        bottomPadding: 12
                        spacing: 8

                        Text {
                            width: parent.width
                            text: sheet.viewModel.restrictionsHeading
                            wrapMode: Text.WordWrap
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: QuillmarshPalette.ink
                        }
                        Text {
                            width: parent.width
                            visible: sheet.viewModel.translationNote !== ""
                            text: sheet.viewModel.translationNote
                            wrapMode: Text.WordWrap
                            font.pixelSize: 11
                            color: QuillmarshPalette.inkTertiary
                        }
                        Repeater {
                            model: sheet.viewModel.restrictions
                            delegate: RestrictionRow {}
                        }
                    }
                }
            }

            Text {
                objectName: "licenceLink"
                text: qsTr("Read the full licence text ↗")
                font.pixelSize: 11
                color: QuillmarshPalette.accent
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: Qt.openUrlExternally(sheet.viewModel.licenceAddress)
                }
            }

            T.CheckBox {
                id: agreeBox
                objectName: "agreeBox"
                Layout.fillWidth: true
                padding: 13
                spacing: 10
                checked: sheet.viewModel.agree
                onToggled: sheet.viewModel.agree = checked
                text: sheet.viewModel.agreeLabel

                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding

                indicator: Rectangle {
                    x: agreeBox.leftPadding
                    y: agreeBox.topPadding + (agreeBox.availableHeight - height) / 2
                    implicitWidth: 16
                    implicitHeight: 16
                    radius: 4
                    color: agreeBox.checked ? QuillmarshPalette.accent : "transparent"
                    border.width: 1
                    border.color: agreeBox.checked ? QuillmarshPalette.accent : QuillmarshPalette.inkTertiary
                    SymbolImage {
                        anchors.centerIn: parent
                        visible: agreeBox.checked
                        systemName: "checkmark"
                        size: 12
                        color: "white"
                    }
                }
                contentItem: Text {
                    leftPadding: agreeBox.indicator.width + agreeBox.spacing
                    text: agreeBox.text
                    wrapMode: Text.WordWrap
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: QuillmarshPalette.ink
                }
            }
        }
    }

    footer: Component {
        RowLayout {
            spacing: 10
            LiquidGhostButtonStyle {
                objectName: "notNowButton"
                text: qsTr("Not now")
                role: ButtonRole.Cancel
                onClicked: sheet.viewModel.notNow()
            }
            Item { Layout.fillWidth: true }
            LiquidGoldButtonStyle {
                objectName: "acceptButton"
                text: qsTr("Accept and enable the voice")
                // Return presses it when the sheet is shown in a popup of the kit.
                isDefaultAction: true
                enabled: sheet.viewModel.canAccept
                onClicked: sheet.viewModel.accept()
            }
        }
    }
}
