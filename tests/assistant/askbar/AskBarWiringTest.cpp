// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/AskBarController.h"
#include "assistant/askbar/AskBarMediaPause.h"
#include "assistant/askbar/AskBarWiring.h"
#include "core/AppContext.h"
#include "core/settings/AppSettings.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The Ask bar replaces the null roles, also in the settings store that took
// them before the Ask bar was wired, and a show without the overlay in the
// build leaves an empty panel rather than failing.
TEST(AskBarWiring, TheControllerTakesTheRolesTheSettingsStoreUses)
{
    AppContext context;
    AppSettings::setSharedRoles(context.settingsRoles());
    const AskBarModule askBar = wireAskBar(context, nullptr, {});
    const std::shared_ptr<AskBarController>& controller = askBar.controller;
    EXPECT_EQ(context.askBar, controller);
    EXPECT_EQ(context.mediaKeys, askBar.media);
    EXPECT_EQ(AppSettings::shared().roles().askBar, controller);
    EXPECT_EQ(AppSettings::shared().roles().mediaKeys, context.mediaKeys);
    EXPECT_TRUE(controller->showPanel());
    EXPECT_TRUE(controller->panel().isVisible());
    controller->closePanel();
    // The settings store is process-wide: it lets the controller go while the
    // application that made its window still runs.
    AppSettings::setSharedRoles(AppContext().settingsRoles());
}

} // namespace
} // namespace qm
