// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/view/mainwindow/SettingsSection.h"

#include <QObject>
#include <QUrl>

#include <array>
#include <functional>

namespace qm {

// What each settings section shows: a factory for the pane's view model and
// the pane's QML file, as the main window's section registry keeps them. A
// pane's view model is made the first time its section is shown and kept with
// the registry, so work a pane started outlives its view; the view itself is
// built only while its section is selected. A section without an entry shows
// the empty state that names the missing feature. Main thread only.
class SettingsPaneRegistry final {
public:
    // Makes a pane's view model; `parent` owns it.
    using ViewModelFactory = std::function<QObject*(QObject* parent)>;
    struct Entry {
        ViewModelFactory makeViewModel;
        QUrl component;
    };

    // Replaces what `section` shows; a view model made by the old entry is dropped.
    void registerPane(SettingsSection section, Entry entry);
    bool hasPane(SettingsSection section) const;
    // The pane's view model, made on first use under `parent`; null without an entry.
    QObject* viewModel(SettingsSection section, QObject* parent);
    // The pane's QML file; empty without an entry.
    QUrl component(SettingsSection section) const;

private:
    struct Slot {
        Entry entry;
        QObject* viewModel = nullptr;
    };
    std::array<Slot, 10> m_slots;
};

} // namespace qm
