// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileManager.h"

#include <QStringList>

#include <mutex>

namespace qm {

// Records what it was asked to show ("reveal <path>", "open <path>"), from any thread.
class FakeFileManager final : public FileManager {
public:
    void revealFile(const QString& path) override { record(QStringLiteral("reveal ") + path); }
    void revealFiles(const QStringList& paths) override { record(QStringLiteral("reveal ") + paths.join(u", ")); }
    void openFolder(const QString& path) override { record(QStringLiteral("open ") + path); }

    QStringList calls() const
    {
        const std::lock_guard guard(m_lock);
        return m_calls;
    }

private:
    void record(const QString& call)
    {
        const std::lock_guard guard(m_lock);
        m_calls.append(call);
    }

    mutable std::mutex m_lock;
    QStringList m_calls;
};

} // namespace qm
