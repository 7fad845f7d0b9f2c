// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/desktop/UnsavedSettingsNotice.h"

#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "platform/FileUserDefaults.h"
#include "speech/Notifier.h"

#include <atomic>
#include <memory>

namespace qm {

void UnsavedSettingsNotice::attach(FileUserDefaults& store, Post post)
{
    if (!post)
        post = [](const QString& title, const QString& body) { Notifier::post(title, body); };
    // Shared by every copy of the report the store keeps; true once the user was told.
    auto told = std::make_shared<std::atomic<bool>>(false);
    store.setProblemReport([post = std::move(post), told](const QString& message) {
        QuillmarshLog::app.error(QStringLiteral("Settings: ") + message);
        if (told->exchange(true))
            return;
        // Reported from the store's writer thread: the lookup that reads the
        // language straight from the defaults is the one safe there.
        post(localizedFromDefaults(u"Settings not saved"_qs),
             localizedFromDefaults(u"Changes to your settings can't be saved right now and will be lost when you "
                                   u"quit Quillmarsh. The log says why."_qs));
    });
}

} // namespace qm
