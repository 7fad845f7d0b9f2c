// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quillmarsh.App
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The main window: one window with the root view, the application commands
// in its menu bar, and the application's dark background behind everything.
ApplicationWindow {
    id: window

    required property RootViewModel rootModel
    // The window's sizes and the commands of its menu bar.
    required property MainWindowViewModel windowModel
    // The main screen's shared state; none shows an empty main screen.
    property MainWindowModel mainModel: null

    width: windowModel.defaultWidth
    height: windowModel.defaultHeight
    minimumWidth: windowModel.minimumWidth
    minimumHeight: windowModel.minimumHeight
    visible: true
    title: "Quillmarsh"
    color: QuillmarshPalette.canvas

    // The menu bar and its menus in the application's dark colours.
    palette.window: QuillmarshPalette.surface
    palette.windowText: QuillmarshPalette.ink
    palette.base: QuillmarshPalette.surface
    palette.text: QuillmarshPalette.ink
    palette.button: QuillmarshPalette.surface
    palette.buttonText: QuillmarshPalette.ink
    palette.light: QuillmarshPalette.surfaceRaised
    palette.midlight: QuillmarshPalette.surfaceRaised
    palette.mid: QuillmarshPalette.hairline
    palette.dark: QuillmarshPalette.hairline
    palette.highlight: QuillmarshPalette.accent
    palette.highlightedText: QuillmarshPalette.onAccent

    menuBar: MenuBar {
        id: menus
        QuillmarshMenu {
            id: applicationMenu
            title: "Quillmarsh"
            Action {
                text: window.windowModel.menuTitle(qsTr("About Quillmarsh"))
                onTriggered: about.open()
            }
            Action {
                text: window.windowModel.menuTitle(qsTr("Check for Updates…"))
                enabled: window.windowModel.canCheckForUpdates
                onTriggered: window.windowModel.checkForUpdates()
            }
            Action {
                objectName: "researchWorkspaceAction"
                text: window.windowModel.menuTitle(qsTr("Research Workspace…"))
                onTriggered: window.windowModel.showResearchWorkspace()
            }
            MenuSeparator {}
            Action {
                text: window.windowModel.menuTitle(qsTr("Quit Quillmarsh"))
                shortcut: "Ctrl+Q"
                onTriggered: window.windowModel.quit()
            }
        }
        QuillmarshMenu {
            title: window.windowModel.menuTitle(qsTr("Help"))
            // Until help and feedback are part of the build, the item says so
            // and stays off (a menu item shows no tooltip).
            Action {
                text: window.windowModel.menuTitle(window.windowModel.canShowHelpAndFeedback
                                                   ? qsTr("Help & Feedback")
                                                   : qsTr("Help & Feedback — not part of this build yet"))
                enabled: window.windowModel.canShowHelpAndFeedback
                shortcut: "Ctrl+?"
                onTriggered: window.windowModel.showHelpAndFeedback()
            }
        }
    }

    // Where the application menu and its research entry sit, for scripts
    // that drive the window.
    Timer {
        interval: 1000
        repeat: true
        running: window.visible
        onTriggered: {
            const title = menus.itemAt(0);
            if (title)
                window.windowModel.notePlacement("application", title.mapToItem(null, 0, 0, title.width, title.height));
            const entry = applicationMenu.itemAt(2);
            if (applicationMenu.opened && entry)
                window.windowModel.notePlacement("research workspace", entry.mapToItem(null, 0, 0, entry.width, entry.height));
        }
    }

    onVisibleChanged: visible ? rootModel.rootViewAppeared() : rootModel.rootViewDisappeared()
    Component.onCompleted: if (visible) rootModel.rootViewAppeared()

    RootView {
        anchors.fill: parent
        rootModel: window.rootModel
        mainModel: window.mainModel
    }

    // "About Quillmarsh": the name and the version; Escape or Close ends it.
    QuillmarshPopup {
        id: about
        objectName: "aboutQuillmarsh"
        padding: 24
        // Escape presses Close (the kit's keys); a press outside also ends it.
        closePolicy: Popup.CloseOnPressOutside
        background: Rectangle {
            radius: 16
            color: QuillmarshPalette.surface
            border.width: 0.75
            border.color: QuillmarshPalette.hairline
        }
        contentItem: Column {
            spacing: 12
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Quillmarsh"
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            Text {
                objectName: "aboutVersion"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Version") + " " + Qt.application.version
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
            }
            LiquidGhostButtonStyle {
                objectName: "aboutClose"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Close")
                role: ButtonRole.Cancel
                onClicked: about.close()
            }
        }
    }
}
