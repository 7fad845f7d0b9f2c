// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QQmlEngine;

namespace qm {

class Appearance;

// The one place where the assistant's views (QML module "Quillmarsh.Assistant")
// are made ready for an engine.
class AssistantViewModule {
public:
    static constexpr const char* uri = "Quillmarsh.Assistant";

    // Registers the module with QML; safe to call more than once.
    static void registerTypes();
    // Everything an engine needs to import this module and the design kit.
    static void prepareEngine(QQmlEngine& engine, Appearance* appearance = nullptr);

    AssistantViewModule() = delete;
};

} // namespace qm
