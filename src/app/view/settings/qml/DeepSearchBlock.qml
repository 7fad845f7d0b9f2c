// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The deep-research engine's block of the Listen & Ask pane: what it is, its
// address and key, a check on demand and its answer as a dot and a line. It
// checks each time it comes into view.
LiquidGlassAppBackground {
    id: block

    required property ListenPaneModel paneModel
    readonly property DeepSearchCheckModel model: paneModel.deepSearch
    readonly property QtObject settings: paneModel.settings

    readonly property color blue: Appearance.dark ? Qt.rgba(178 / 255, 218 / 255, 245 / 255, 1) : Qt.rgba(82 / 255, 107 / 255, 157 / 255, 1)
    readonly property color green: Appearance.dark ? Qt.rgba(91 / 255, 203 / 255, 122 / 255, 1) : Qt.rgba(30 / 255, 142 / 255, 67 / 255, 1)
    readonly property color red: Appearance.dark ? Qt.rgba(224 / 255, 114 / 255, 110 / 255, 1) : Qt.rgba(178 / 255, 58 / 255, 50 / 255, 1)

    cornerRadius: 10
    implicitHeight: content.implicitHeight + 24

    Component.onCompleted: block.model.check()

    ColumnLayout {
        id: content
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8

        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            SymbolImage {
                systemName: "doc.text.magnifyingglass"
                size: 20
                color: block.blue
                Layout.preferredWidth: 28
                Layout.alignment: Qt.AlignTop
                Accessible.ignored: true
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Text {
                    text: qsTr("Deep research (DeepSearch)")
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                }
                Text {
                    text: qsTr("The assistant can run a multi-source research (plan → search → read → verify) on your local DeepSearch engine and return a cited report. Start it in a terminal with `deepsearch serve`; every run is shown on an approval card.")
                    font.pixelSize: 12
                    color: QuillmarshPalette.inkSecondary
                    opacity: 0.85
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
            Rectangle {
                objectName: "healthDot"
                Layout.preferredWidth: 8
                Layout.preferredHeight: 8
                Layout.topMargin: 6
                Layout.alignment: Qt.AlignTop
                radius: 4
                color: block.model.health === 1 ? block.green
                     : block.model.health === 0 ? block.red : Qt.alpha(QuillmarshPalette.inkSecondary, 0.4)
            }
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Text {
                text: qsTr("Server:")
                font.pixelSize: 12
                color: QuillmarshPalette.inkSecondary
            }
            QuillmarshTextFieldStyle {
                objectName: "deepSearchURLField"
                Layout.fillWidth: true
                Layout.maximumWidth: 220
                font.family: "monospace"
                placeholderText: block.model.defaultAddress
                text: block.settings.deepSearchURL
                Accessible.name: qsTr("Server:")
                onTextEdited: block.settings.deepSearchURL = text
            }
            QuillmarshTextFieldStyle {
                objectName: "deepSearchKeyField"
                Layout.fillWidth: true
                Layout.maximumWidth: 160
                echoMode: TextInput.Password
                placeholderText: qsTr("API key (optional)")
                // Read once: the keychain publishes a save a moment later.
                Component.onCompleted: text = block.settings.deepSearchAPIKey
                Accessible.name: qsTr("API key (optional)")
                onTextEdited: block.settings.deepSearchAPIKey = text
            }
            LiquidGhostButtonStyle {
                objectName: "checkButton"
                text: qsTr("Check")
                onClicked: block.model.check()
            }
        }
        Text {
            objectName: "deepSearchState"
            visible: text.length > 0
            text: block.model.stateText
            font.pixelSize: 11
            color: block.model.health === 1 ? QuillmarshPalette.inkSecondary : block.red
            maximumLineCount: 2
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Text {
            objectName: "keyWarning"
            visible: text.length > 0
            text: block.model.keyWarning
            font.pixelSize: 11
            color: QuillmarshPalette.gold
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
