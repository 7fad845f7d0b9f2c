// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InMemoryProcessActivity.h"

namespace qm {

namespace {

class CountedActivity final : public ProcessActivity::Activity {
public:
    explicit CountedActivity(std::shared_ptr<int> held) : m_held(std::move(held)) { ++*m_held; }
    ~CountedActivity() override { --*m_held; }

private:
    std::shared_ptr<int> m_held;
};

} // namespace

std::unique_ptr<ProcessActivity::Activity> InMemoryProcessActivity::begin(const QString& reason)
{
    m_begun.append(reason);
    return std::make_unique<CountedActivity>(m_held);
}

} // namespace qm
