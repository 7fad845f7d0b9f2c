// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

class QQmlEngine;

namespace qm {

class Appearance;

// The one place where the health area's views (QML module "Quillmarsh.Health")
// are made ready for an engine.
class HealthViewModule {
public:
    static constexpr const char* uri = "Quillmarsh.Health";
    // Registers the module with QML; safe to call more than once.
    static void registerTypes();
    // Everything an engine needs to import this module and the design kit.
    static void prepareEngine(QQmlEngine& engine, Appearance* appearance = nullptr);
    // The address of one of the module's QML files ("FeedbackSheet.qml").
    static QUrl view(const char* file);
    HealthViewModule() = delete;
};

} // namespace qm
