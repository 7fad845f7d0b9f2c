// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace qm {

class FileUserDefaults;

// Says when settings are not kept: every reason the store gives (changes kept
// for the session only, a write that failed) goes to the application's log,
// and the first of them also reaches the user once, as a banner, so a setting
// lost at quit on a full disk is never lost in silence.
class UnsavedSettingsNotice {
public:
    UnsavedSettingsNotice() = delete;

    // Shows the banner: title and body are already in the interface language.
    using Post = std::function<void(const QString& title, const QString& body)>;

    // From now on `store`'s problems are reported as above; `post` defaults to
    // the desktop banner of background failures. Any thread may report.
    static void attach(FileUserDefaults& store, Post post = {});
};

} // namespace qm
