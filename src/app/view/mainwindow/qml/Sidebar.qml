// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The main window's sidebar: one floating glass panel, 224 wide and as tall as
// its column, holding from top to bottom the brand block (lockup and version),
// the scrolling list of the eight sections with a divider between the sections
// that run work and the library, a divider, and the footer bar with the
// appearance and interface-language menus. When the column is too short the
// list scrolls and everything else stays in place.
QuillmarshFunctionalGlassModifier {
    id: panel

    required property MainWindowModel viewModel
    readonly property SidebarModel sidebar: viewModel.sidebar
    readonly property color divider: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g,
                                             QuillmarshPalette.ink.b, 0.1)

    implicitWidth: 224
    implicitHeight: column.implicitHeight + topPadding + bottomPadding
    width: 224
    cornerRadius: 26
    tint: Appearance.dark ? Qt.rgba(QuillmarshPalette.midnight.r, QuillmarshPalette.midnight.g,
                                    QuillmarshPalette.midnight.b, 0.1)
                          : "transparent"
    interactive: false
    leftPadding: 12
    rightPadding: 12
    topPadding: 14
    bottomPadding: 12

    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Quillmarsh navigation")

    // Tells the view model where each row sits in the window, once the layout
    // has settled after a move or resize (see SidebarModel::notePlacement).
    function notePlacements() {
        for (let i = 0; i < rowRepeater.count; ++i) {
            const entry = rowRepeater.itemAt(i)
            if (entry)
                sidebar.notePlacement(entry.navName, entry.row.mapToItem(null, 0, 0, entry.row.width, entry.row.height))
        }
    }
    onXChanged: Qt.callLater(notePlacements)
    onYChanged: Qt.callLater(notePlacements)
    onHeightChanged: Qt.callLater(notePlacements)
    Window.onHeightChanged: Qt.callLater(notePlacements)

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0

        // The brand block.
        ColumnLayout {
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.topMargin: 16
            Layout.bottomMargin: 24
            spacing: 6

            Item {
                objectName: "sidebarLockup"
                Layout.preferredWidth: 332 / 3
                Layout.preferredHeight: 28
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTr("Quillmarsh")

                // The artwork keeps its proportions, fitted into the frame at its leading edge.
                QuillmarshLockup {
                    id: lockup
                    transformOrigin: Item.TopLeft
                    scale: Math.min(parent.width / width, parent.height / height)
                    y: (parent.height - height * scale) / 2
                    Accessible.ignored: true
                }
            }
            Text {
                objectName: "sidebarVersion"
                text: panel.sidebar.versionLine
                font.pixelSize: 10
                font.weight: Font.DemiBold
                color: QuillmarshPalette.inkTertiary
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        // The navigation list.
        Flickable {
            id: scroller
            objectName: "sidebarList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: list.implicitHeight
            contentHeight: list.implicitHeight
            contentWidth: width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            onContentYChanged: Qt.callLater(panel.notePlacements)
            Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }

            Column {
                id: list
                width: scroller.width
                topPadding: 6
                bottomPadding: 6
                spacing: 5

                onImplicitHeightChanged: Qt.callLater(panel.notePlacements)

                Repeater {
                    id: rowRepeater
                    model: panel.sidebar.rows
                    delegate: Column {
                        id: entry

                        required property int index
                        required property string navName
                        required property int nav
                        required property string title
                        required property string hint
                        required property string symbol
                        required property bool isSelected
                        required property int activityCount
                        required property string mark
                        required property string accessibilityValue
                        required property bool dividerBefore
                        readonly property alias row: row

                        width: list.width
                        spacing: 5

                        // The divider between the sections that run work and the library.
                        Item {
                            objectName: "sidebarListDivider"
                            visible: entry.dividerBefore
                            width: parent.width
                            height: 25
                            Rectangle {
                                y: 12
                                width: parent.width
                                height: 1
                                color: panel.divider
                            }
                        }
                        SidebarRow {
                            id: row
                            objectName: "sidebarRow-" + entry.navName
                            width: parent.width
                            title: entry.title
                            hint: entry.hint
                            symbol: entry.symbol
                            isSelected: entry.isSelected
                            activityCount: entry.activityCount
                            mark: entry.mark
                            accessibilityValue: entry.accessibilityValue
                            attentionLabel: qsTr("Needs attention")
                            activeLabel: qsTr("Active")
                            onClicked: panel.sidebar.select(entry.nav)
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "sidebarDivider"
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            implicitHeight: 1
            color: panel.divider
        }

        // The footer bar with the two menus.
        QuillmarshFunctionalGlassModifier {
            objectName: "sidebarFooter"
            Layout.fillWidth: true
            cornerRadius: 14
            interactive: true
            padding: 5
            Accessible.role: Accessible.Grouping

            RowLayout {
                anchors.fill: parent
                spacing: 0

                ThemeMenu {
                    objectName: "themeMenu"
                    menus: panel.sidebar.menus
                }
                Rectangle {
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 18
                    color: panel.divider
                    Accessible.ignored: true
                }
                LanguageMenu {
                    objectName: "languageMenu"
                    Layout.fillWidth: true
                    menus: panel.sidebar.menus
                }
            }
        }
    }
}
