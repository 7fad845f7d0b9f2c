// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Settings
import Quillmarsh.Ui

// The settings: a fixed sidebar of the ten sections beside the selected
// section's pane. Pressing a row selects its section; the pane is built only
// while its section is selected, so a pane's own view state starts afresh each
// time it is shown. A section whose pane this build lacks shows an empty state
// naming it.
Item {
    id: view

    required property SettingsViewModel viewModel

    implicitWidth: 900
    implicitHeight: 640

    RowLayout {
        anchors.fill: parent
        spacing: 0

        QuillmarshFunctionalGlassModifier {
            objectName: "settingsSidebar"
            cornerRadius: 18
            tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.06)
            interactive: true
            padding: 8
            Layout.preferredWidth: 244
            Layout.maximumWidth: 244
            Layout.fillHeight: true
            Layout.leftMargin: 14
            Layout.topMargin: 14
            Layout.bottomMargin: 14

            Basic.ScrollView {
                anchors.fill: parent
                contentWidth: availableWidth

                Column {
                    width: parent.width
                    spacing: 5

                    Repeater {
                        model: view.viewModel.sections
                        delegate: T.AbstractButton {
                            id: row

                            required property string rawValue
                            required property string title
                            required property string systemImage
                            required property bool selected
                            required property string accessibilityValue

                            objectName: "settingsSectionRow-" + rawValue
                            width: parent.width
                            implicitHeight: Math.max(42, implicitContentHeight)
                            leftPadding: 12
                            rightPadding: 12
                            focusPolicy: Qt.StrongFocus

                            Accessible.role: Accessible.Button
                            Accessible.name: title
                            Accessible.description: accessibilityValue
                            Accessible.selectable: true
                            Accessible.selected: selected

                            onClicked: view.viewModel.select(rawValue)

                            // Where the row sits in the window, for scripts that drive it.
                            Timer {
                                interval: 1000
                                repeat: true
                                running: row.visible
                                onTriggered: {
                                    const placement = row.mapToItem(null, 0, 0, row.width, row.height)
                                    SettingsPlacements.note("row " + row.rawValue, placement)
                                    view.viewModel.notePlacement("section " + row.rawValue, placement)
                                }
                            }

                            background: QuillmarshStatusSurfaceModifier {
                                tone: QuillmarshStatusTone.Information
                                cornerRadius: 12
                                visible: row.selected
                            }
                            contentItem: RowLayout {
                                spacing: 10

                                SymbolImage {
                                    systemName: row.systemImage
                                    size: 14
                                    font.weight: Font.DemiBold
                                    color: row.selected ? QuillmarshPalette.ink : QuillmarshPalette.inkSecondary
                                    Layout.preferredWidth: 20
                                    Accessible.ignored: true
                                }
                                // A title longer than the sidebar (in Russian) takes a second line.
                                Text {
                                    text: row.title
                                    font.pixelSize: 14 // the design's 13.5: pixel sizes are whole
                                    font.weight: row.selected ? Font.DemiBold : Font.Medium
                                    color: row.selected ? QuillmarshPalette.ink : QuillmarshPalette.inkSecondary
                                    wrapMode: Text.WordWrap
                                    elide: Text.ElideRight
                                    maximumLineCount: 2
                                    Layout.fillWidth: true
                                    Accessible.ignored: true
                                }
                            }
                            QuillmarshFocusRing {
                                cornerRadius: 12
                                gap: 0
                                shown: row.visualFocus
                            }
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                           QuillmarshPalette.inkSecondary.b, 0.12)
        }
        Loader {
            id: pane
            objectName: "settingsPane"
            Layout.fillWidth: true
            Layout.fillHeight: true

            // Replaces the pane by the selected section's; never bound, so
            // that a switch builds the new pane exactly once.
            function showPane() {
                const url = view.viewModel.paneComponent
                if (url.toString() === "") {
                    setSource("")
                    sourceComponent = missingPane
                } else {
                    sourceComponent = null
                    setSource(url, {viewModel: view.viewModel.paneViewModel})
                }
            }
            Component.onCompleted: showPane()
            // A request's place in the pane (the assistant's switch of Models &
            // Quality): the pane scrolls to it once it is built and laid out.
            function showRequestedPlace() {
                const place = view.viewModel.requestedPlace
                if (place === "" || !pane.item || typeof pane.item.reveal !== "function")
                    return
                Qt.callLater(() => {
                    if (pane.item && pane.item.reveal(place))
                        view.viewModel.placeShown()
                })
            }
            onLoaded: showRequestedPlace()
            Connections {
                target: view.viewModel
                function onSelectionChanged() { pane.showPane() }
                function onRequestedPlaceChanged() { pane.showRequestedPlace() }
            }
        }
    }

    Component {
        id: missingPane

        // The empty state of a section whose pane this build lacks: the
        // section's heading and a sentence naming it.
        Item {
            ColumnLayout {
                x: 22
                y: 20
                width: Math.min(900, parent.width) - 44
                spacing: 18

                QuillmarshSectionHeading {
                    objectName: "paneHeading"
                    title: view.viewModel.paneTitle
                    systemImage: view.viewModel.paneSystemImage
                    Layout.fillWidth: true
                }
                QuillmarshContentSurfaceModifier {
                    objectName: "missingPane"
                    cornerRadius: 18
                    padding: 24
                    Layout.fillWidth: true

                    ColumnLayout {
                        width: parent.width
                        spacing: 10

                        SymbolImage {
                            systemName: view.viewModel.paneSystemImage
                            size: 28
                            color: QuillmarshPalette.inkTertiary
                            Layout.alignment: Qt.AlignHCenter
                            Accessible.ignored: true
                        }
                        Text {
                            text: view.viewModel.missingPaneMessage
                            font.pixelSize: 13
                            color: QuillmarshPalette.inkSecondary
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
            }
        }
    }
}
