// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

namespace qm {

struct AppContext;
class AskBarController;
class AskBarMediaPause;
class AskBarSession;

// What the Ask bar's wiring made: the controller and the media it pauses
// (which the overlay's "Continue" resumes and whose `changed` it watches).
struct AskBarModule {
    std::shared_ptr<AskBarController> controller;
    std::shared_ptr<AskBarMediaPause> media;
};

// Wires the Ask bar: its controller takes the Ask bar's role and its media
// pause the media role of `context`. `session` is the question flow the panel
// shows (none until one is given); `bringMainWindowToFront` is what the "Ask
// is off" notice does before it opens the models settings.
AskBarModule wireAskBar(AppContext& context, std::shared_ptr<AskBarSession> session,
                        std::function<void()> bringMainWindowToFront);

} // namespace qm
