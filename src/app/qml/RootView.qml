import QtQuick

// The window's content: the screen the root view model chooses, with the
// "finish starting" layer on top while the runtime activation is degraded.
Item {
    id: root

    required property var model

    implicitWidth: 1180
    implicitHeight: 760

    // Texts are re-read when the interface language changes.
    function t(key) {
        return root.model.languageRevision >= 0 ? root.model.text(key) : key
    }

    Loader {
        anchors.fill: parent
        sourceComponent: {
            switch (root.model.screenName) {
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
            t: root.t
        }
    }

    Component {
        id: setup
        SetupScreen {
            t: root.t
            initialStep: root.model.onboardingInitialStep
        }
    }

    Component {
        id: mainContent
        MainContentPage {
            t: root.t
        }
    }

    FinishStartingOverlay {
        anchors.fill: parent
        visible: root.model.showsFinishStarting
        t: root.t
        onContinueStarting: root.model.continueStarting()
    }
}
