// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Translation
import Quillmarsh.Ui

// The output-language picker: a grid of languages to toggle, open while the
// panel asks for it.
QuillmarshPopup {
    id: picker

    required property FilesPanelModel files
    // Told where the cells and Done sit, for scripts that drive the window.
    required property TranslateViewModel viewModel

    objectName: "targetPicker"
    readonly property bool wanted: picker.files.showTargetPicker
    onWantedChanged: wanted ? open() : close()
    Component.onCompleted: if (wanted) open()
    onClosed: picker.files.showTargetPicker = false
    contentItem: QuillmarshContentSurfaceModifier {
        cornerRadius: 18
        padding: 16
        contentWidth: 428
        ColumnLayout {
            width: 428
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                ColumnLayout {
                    spacing: 2
                    Text { text: qsTr("Output languages"); font.pixelSize: 14; font.weight: Font.DemiBold; color: QuillmarshPalette.ink }
                    Text { text: qsTr("Choose one or more"); font.pixelSize: 11; color: QuillmarshPalette.inkTertiary }
                }
                Item { Layout.fillWidth: true }
                QuillmarshCompactGhostButtonStyle {
                    visible: picker.files.hasTargets
                    text: qsTr("Clear")
                    onClicked: picker.files.clearTargets()
                }
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 3
                columnSpacing: 7
                rowSpacing: 7
                Repeater {
                    model: picker.files.pickerLanguages
                    delegate: Basic.AbstractButton {
                        id: cell
                        required property string code
                        required property string nativeName
                        required property bool selected
                        objectName: "pickerCell-" + code
                        PlacementNote { target: cell; part: "picker cell " + cell.code; sink: picker.viewModel }
                        Layout.fillWidth: true
                        Layout.minimumWidth: 126
                        implicitHeight: 34
                        focusPolicy: Qt.StrongFocus
                        Accessible.name: nativeName
                        Accessible.checked: selected
                        onClicked: picker.files.toggleTarget(code)
                        background: Rectangle {
                            radius: 10
                            color: cell.selected ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.12)
                                                 : "transparent"
                            QuillmarshFocusRing { shown: cell.visualFocus; cornerRadius: 10 }
                        }
                        contentItem: Item {
                            RowLayout {
                                anchors.centerIn: parent
                                spacing: 7
                                SymbolImage {
                                    systemName: cell.selected ? "checkmark.circle.fill" : "circle"
                                    size: 12
                                    color: cell.selected ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
                                }
                                Text { text: cell.nativeName; font.pixelSize: 12; font.weight: Font.Medium; color: QuillmarshPalette.ink }
                            }
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text { text: picker.files.pickerCountLine; font.pixelSize: 11; color: QuillmarshPalette.inkSecondary }
                Item { Layout.fillWidth: true }
                LiquidGoldButtonStyle {
                    id: doneButton
                    PlacementNote { target: doneButton; part: "picker done button"; sink: picker.viewModel }
                    text: qsTr("Done")
                    isDefaultAction: true
                    onClicked: picker.files.showTargetPicker = false
                }
            }
        }
    }
}
