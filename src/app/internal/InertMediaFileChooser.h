// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/view/mainwindow/MediaFileChooser.h"
#include "core/QuillmarshLog.h"

#include <mutex>

namespace qm {

// The open panel the window gets while this build has none: opening it picks
// nothing and logs once that the open panel is not part of this build.
class InertMediaFileChooser final : public MediaFileChooser {
public:
    using MediaFileChooser::MediaFileChooser;

    void open() override
    {
        std::call_once(m_logged,
                       [] { QuillmarshLog::app.info(QStringLiteral("Not part of this build: the open panel.")); });
    }

private:
    std::once_flag m_logged;
};

} // namespace qm
