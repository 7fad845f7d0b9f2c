// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ProcessActivity.h"

#include <QStringList>

#include <memory>

namespace qm {

// Activities held in memory for tests: the reasons of those begun, and how
// many are held now.
class InMemoryProcessActivity final : public ProcessActivity {
public:
    std::unique_ptr<Activity> begin(const QString& reason) override;

    QStringList begun() const { return m_begun; }
    int held() const { return *m_held; }

private:
    QStringList m_begun;
    std::shared_ptr<int> m_held = std::make_shared<int>(0);
};

} // namespace qm
