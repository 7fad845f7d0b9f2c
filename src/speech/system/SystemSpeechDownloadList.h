// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace qm {

// The application's list of running model downloads, as the system speech
// engine shows its model installations there. Called from worker threads: an
// implementation over a main-thread list posts the change there.
class SystemSpeechDownloadList {
public:
    struct Item {
        QString id;
        QString displayName;
        std::optional<double> fraction; // none: indeterminate
        QString note;
        QString destination;
        std::function<void()> cancel;
    };

    virtual ~SystemSpeechDownloadList() = default;

    // Removes every item with the item's id, then appends the item.
    virtual void replace(Item item) = 0;
    // Sets the first item with `id` to `fraction`, and its note when `note` is not
    // empty; nothing when no item has the id.
    virtual void update(const QString& id, std::optional<double> fraction, const QString& note) = 0;
    // Removes every item with `id`.
    virtual void remove(const QString& id) = 0;
};

} // namespace qm
