// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

class QQmlEngine;

namespace qm {

class Appearance;

// The one place where the phone link's views (QML module "Quillmarsh.Link")
// are made ready for an engine.
class LinkViewModule {
public:
    static constexpr const char* uri = "Quillmarsh.Link";
    // Registers the module with QML; safe to call more than once.
    static void registerTypes();
    // Everything an engine needs to import this module and the design kit.
    static void prepareEngine(QQmlEngine& engine, Appearance* appearance = nullptr);
    // The address of one of the module's QML files ("PhoneTaskActivity.qml").
    static QUrl view(const char* file);

    LinkViewModule() = delete;
};

} // namespace qm
