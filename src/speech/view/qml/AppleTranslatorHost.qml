// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick

// The invisible host of the system translation service, which hands out
// translation sessions only to an item on screen. Coming on screen and
// leaving it set the translator's `isReady`; each request the translator
// accepts (a new `requestNonce`) runs the service's task, even for the same
// language pair as before. The main window mounts one host, and only where
// the service exists.
Item {
    id: host

    // The AppleTranslator this host serves.
    required property QtObject translator

    width: 0
    height: 0
    Accessible.ignored: true

    Component.onCompleted: {
        host.translator.isReady = true;
        // A host that arrives with a language pair set serves what waits.
        if (host.translator.hasConfiguration)
            host.translator.handleSession();
    }
    Component.onDestruction: host.translator.isReady = false

    Connections {
        target: host.translator
        function onRequestNonceChanged() {
            host.translator.handleSession();
        }
    }
}
