// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Assistant

// One card per piece of running work, model downloads included, in the
// list's order: what the transcript shows after its last message.
Column {
    id: cards
    objectName: "assistant.activeTasks"

    required property ActiveTaskListModel tasks

    spacing: 14

    Repeater {
        model: cards.tasks
        delegate: AssistantActiveTaskCard {
            width: cards.width
            onCancelClicked: cards.tasks.cancel(taskId)
            onOpenActivityClicked: cards.tasks.openActivity()
        }
    }
}
