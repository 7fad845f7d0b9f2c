// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.App
import Quillmarsh.MainWindow

// The window's content: the screen the root view model chooses, with the
// "finish starting" layer on top while the runtime activation is degraded.
Item {
    id: root

    required property RootViewModel rootModel
    // The main screen's shared state; none shows an empty main screen.
    property MainWindowModel mainModel: null

    implicitWidth: 1180
    implicitHeight: 760

    Loader {
        anchors.fill: parent
        sourceComponent: {
            switch (root.rootModel.screenName) {
            case "componentCheck": return componentCheck
            case "setup": return setup
            case "main": return mainContent
            default: return empty
            }
        }
    }

    Component {
        id: empty
        Item {}
    }

    Component {
        id: componentCheck
        ComponentCheckScreen {
            rootModel: root.rootModel
        }
    }

    Component {
        id: setup
        SetupScreen {
            rootModel: root.rootModel
        }
    }

    Component {
        id: mainContent
        MainContentPage {
            mainModel: root.mainModel
        }
    }

    FinishStartingOverlay {
        anchors.fill: parent
        visible: root.rootModel.showsFinishStarting
        rootModel: root.rootModel
    }
}
