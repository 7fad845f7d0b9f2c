// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Research

// The system's open dialog for the workspace's panel. It is loaded only when
// asked for; a dialog that cannot be loaded on this desktop is reported to
// the panel, which says so, instead of failing the workspace.
Item {
    id: host

    required property FileResearchOpenPanel panel

    Connections {
        target: host.panel
        function onOpenRequested() {
            loader.active = true;
            if (loader.status === Loader.Ready) {
                // A save proposes the export's name.
                if (host.panel.saving) {
                    loader.item.currentFolder = host.panel.suggestedFolder;
                    loader.item.selectedFile = host.panel.suggestedFile;
                }
                loader.item.open();
            }
            else
                host.panel.unavailable();
        }
    }

    Loader {
        id: loader
        active: false
        source: "ResearchFileDialog.qml"
        onLoaded: item.panel = host.panel
    }
}
