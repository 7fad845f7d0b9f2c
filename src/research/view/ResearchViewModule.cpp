// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchViewModule.h"

#include "ui/UiModule.h"

#include <QtGlobal>

// Registers the module's QML types once per process and prepares an engine, the design kit first.
void qml_register_types_Quillmarsh_Research();

namespace qm {

void ResearchViewModule::registerTypes()
{
    // A static local's initializer runs once, even with several threads calling.
    static const bool registered = [] {
        qml_register_types_Quillmarsh_Research();
        return true;
    }();
    Q_UNUSED(registered);
}

void ResearchViewModule::prepareEngine(QQmlEngine& engine, Appearance* appearance)
{
    UiModule::prepareEngine(engine, appearance);
    registerTypes();
}

} // namespace qm
