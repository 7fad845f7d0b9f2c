// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Assistant

// The chat screen's drop target: lay it over the screen. It takes drags that
// carry file addresses ("text/uri-list") and hands the dropped ones to the
// drop import; `targeted` holds while such a drag is over it.
DropArea {
    id: target
    objectName: "assistant.dropTarget"

    required property AssistantDropImport dropImport

    readonly property bool targeted: containsDrag

    keys: ["text/uri-list"]
    onEntered: (drag) => drag.accepted = target.dropImport.acceptsFormats(drag.formats)
    onDropped: (drop) => {
        if (target.dropImport.handleDrop(drop.urls))
            drop.acceptProposedAction()
    }
}
