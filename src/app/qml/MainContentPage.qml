import QtQuick
import Quillmarsh.AppShell

// The main window's content.
Item {
    id: page

    property var theme
    property var t

    Accessible.role: Accessible.Pane
    Accessible.name: "Quillmarsh"

    WindowChromeKiller {
        registersMainWindow: true
    }

    AppBackground {
        anchors.fill: parent
        theme: page.theme
    }

    Lockup {
        anchors.centerIn: parent
        theme: page.theme
    }
}
