// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The desktop's registry of applications started at login, for the main
// application. Registering and unregistering throw std::runtime_error with a
// description of what failed.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;

    // Whether the main application is registered and enabled.
    virtual bool isEnabled() const = 0;
    virtual void registerItem() = 0;
    virtual void unregisterItem() = 0;
};

} // namespace qm
