// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <memory>
#include <mutex>

namespace qm::test {

// The part every fake shares: the calls it received, as "role.call" texts, in
// a journal that several fakes may share so a test sees the order across roles.
class CallRecorder {
public:
    explicit CallRecorder(QString role, std::shared_ptr<QStringList> journal)
        : m_role(std::move(role)), m_journal(journal ? std::move(journal) : std::make_shared<QStringList>())
    {
    }

    std::shared_ptr<QStringList> journal() const { return m_journal; }
    QStringList calls() const
    {
        std::lock_guard lock(s_journalMutex);
        return *m_journal;
    }
    void clearCalls()
    {
        std::lock_guard lock(s_journalMutex);
        m_journal->clear();
    }

protected:
    void record(const QString& call) const
    {
        std::lock_guard lock(s_journalMutex);
        m_journal->append(m_role + QLatin1Char('.') + call);
    }

private:
    QString m_role;
    std::shared_ptr<QStringList> m_journal;
    // One lock for every journal: fakes that share one may be called from different threads.
    static inline std::mutex s_journalMutex;
};

// Names a Boolean argument in a recorded call: "setInstalled(true)".
inline QString withFlag(const char* call, bool flag)
{
    return QString::fromLatin1(call) + (flag ? QStringLiteral("(true)") : QStringLiteral("(false)"));
}

} // namespace qm::test
