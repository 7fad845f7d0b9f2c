import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quillmarsh.Ui

// The main window: one window with the root view, the application commands
// in its menu bar, and the application's dark background behind everything.
ApplicationWindow {
    id: window

    required property var rootModel
    required property var application
    // The default size and the smallest size of the window.
    required property var windowDefaults

    width: windowDefaults.width
    height: windowDefaults.height
    minimumWidth: windowDefaults.minimumWidth
    minimumHeight: windowDefaults.minimumHeight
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

    // Re-read every text when the interface language changes.
    function t(key) {
        return rootModel.languageRevision >= 0 ? rootModel.text(key) : key
    }
    // A menu reads "&" as the mark of a mnemonic; titles show theirs as written.
    function menuTitle(key) {
        return t(key).replace(/&/g, "&&")
    }

    menuBar: MenuBar {
        Menu {
            title: "Quillmarsh"
            Action {
                text: window.menuTitle("Check for Updates…")
                enabled: window.application.canCheckForUpdates
                onTriggered: window.application.checkForUpdates()
            }
            MenuSeparator {}
            Action {
                text: window.menuTitle("Quit Quillmarsh")
                shortcut: StandardKey.Quit
                onTriggered: window.application.quit()
            }
        }
        Menu {
            title: window.menuTitle("Help")
            Action {
                text: window.menuTitle("Help & Feedback")
                shortcut: "Ctrl+?"
                onTriggered: window.application.showHelpAndFeedback()
            }
        }
    }

    onVisibleChanged: visible ? rootModel.rootViewAppeared() : rootModel.rootViewDisappeared()
    Component.onCompleted: if (visible) rootModel.rootViewAppeared()

    RootView {
        anchors.fill: parent
        model: window.rootModel
    }
}
