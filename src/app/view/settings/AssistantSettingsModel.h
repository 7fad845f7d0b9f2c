// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneContext.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The models pane's two settings sections: "AI Assistant" (the assistant
// switch, thinking, and how long an idle language model stays in memory) and
// "Technical details" (exact model names, engine internals). Each control
// writes its setting at once. When the plan says the language model's engine
// cannot run on this computer, the assistant's rows are disabled and show
// that reason. Main thread.
class AssistantSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")
    Q_PROPERTY(bool assistantAvailable READ assistantAvailable NOTIFY changed)
    Q_PROPERTY(QString unavailableReason READ unavailableReason NOTIFY changed)
    Q_PROPERTY(QString switchSubtitle READ switchSubtitle NOTIFY changed)
    Q_PROPERTY(bool assistantEnabled READ assistantEnabled WRITE setAssistantEnabled NOTIFY changed)
    Q_PROPERTY(bool thinking READ thinking WRITE setThinking NOTIFY changed)
    Q_PROPERTY(QStringList idleUnloadOptions READ idleUnloadOptions NOTIFY changed)
    Q_PROPERTY(int idleUnloadIndex READ idleUnloadIndex WRITE setIdleUnloadIndex NOTIFY changed)
    Q_PROPERTY(QString idleUnloadValueText READ idleUnloadValueText NOTIFY changed)
    Q_PROPERTY(bool showModelNames READ showModelNames WRITE setShowModelNames NOTIFY changed)
    Q_PROPERTY(bool developerMode READ developerMode WRITE setDeveloperMode NOTIFY changed)

public:
    // The stored minutes of the idle-unload choices, in the picker's order; 0 keeps the model loaded.
    static constexpr int idleUnloadChoices[] = {5, 10, 30, 0};

    AssistantSettingsModel(const ModelsPaneContext& context, QObject* parent = nullptr);

    // False when the plan refuses the language model's engine on this computer.
    bool assistantAvailable() const { return unavailableReason().isEmpty(); }
    QString unavailableReason() const;

    // Whether the last verified scan found the chosen language model on disk;
    // true before any scan, which has not said otherwise.
    bool isModelOnDisk() const;
    // What the switch does; without the model on disk, that the model is
    // missing and where it is downloaded, and what keeps working without it.
    QString switchSubtitle() const;

    bool assistantEnabled() const;
    void setAssistantEnabled(bool enabled);
    bool thinking() const;
    void setThinking(bool on);
    QStringList idleUnloadOptions() const;
    // The stored value's choice; -1 when it is none of them.
    int idleUnloadIndex() const;
    void setIdleUnloadIndex(int index);
    // "Keep loaded" for 0, else "<n> min" of the stored value.
    QString idleUnloadValueText() const;
    bool showModelNames() const;
    void setShowModelNames(bool on);
    bool developerMode() const;
    void setDeveloperMode(bool on);

signals:
    void changed();

private:
    ModelsPaneContext m_context;
};

} // namespace qm
