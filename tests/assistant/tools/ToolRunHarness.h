// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs one tool as the agent loop does: on a worker of its own while the test
// keeps the main thread's events going, so the run's trips to the main
// thread are served. The outcome is the result text, the tool's own error
// message, or a cancellation.

#include "assistant/tools/AssistantTool.h"
#include "assistant/tools/AssistantToolError.h"
#include "assistant/tools/AssistantToolTable.h"
#include "base/CancellationError.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <thread>

namespace qm::test {

struct ToolOutcome {
    std::optional<QString> result;
    std::optional<QString> error;
    bool cancelled = false;
};

inline std::ostream& operator<<(std::ostream& out, const ToolOutcome& outcome)
{
    if (outcome.result)
        return out << "result: " << outcome.result->toStdString();
    if (outcome.error)
        return out << "error: " << outcome.error->toStdString();
    return out << (outcome.cancelled ? "cancelled" : "nothing");
}

// A worker running one call of the table's tool `name`.
class ToolRun {
public:
    ToolRun(const QString& name, std::map<QString, QString> args, const AssistantToolServices& services)
    {
        const AssistantTool* tool = AssistantToolTable::toolNamed(name);
        EXPECT_TRUE(tool) << name.toStdString();
        m_worker = std::thread([this, run = tool ? tool->run : AssistantTool::Run(), call = AssistantToolCall{name, std::move(args)},
                                services, token = m_stop.get_token()] {
            try {
                m_outcome.result = run(call, services, token);
            } catch (const AssistantToolError& error) {
                m_outcome.error = error.message();
            } catch (const CancellationError&) {
                m_outcome.cancelled = true;
            } catch (const std::exception& error) {
                m_outcome.error = QString::fromStdString(error.what());
            }
            m_done = true;
        });
    }
    ~ToolRun()
    {
        m_stop.request_stop();
        if (m_worker.joinable()) {
            pumpUntil([this] { return m_done.load(); });
            m_worker.join();
        }
    }

    bool done() const { return m_done; }
    void cancel() { m_stop.request_stop(); }
    // Serves the main thread until the run ends; `each` runs between rounds.
    ToolOutcome finish(const std::function<void()>& each = {})
    {
        EXPECT_TRUE(pumpUntil([&] {
            if (each)
                each();
            return m_done.load();
        }));
        if (m_worker.joinable())
            m_worker.join();
        return m_outcome;
    }

private:
    std::stop_source m_stop;
    std::atomic<bool> m_done{false};
    ToolOutcome m_outcome;
    std::thread m_worker;
};

inline ToolOutcome runTool(const QString& name, std::map<QString, QString> args,
                           const AssistantToolServices& services)
{
    ToolRun run(name, std::move(args), services);
    return run.finish();
}

inline ToolOutcome result(const QString& text)
{
    ToolOutcome outcome;
    outcome.result = text;
    return outcome;
}

inline ToolOutcome failure(const QString& message)
{
    ToolOutcome outcome;
    outcome.error = message;
    return outcome;
}

inline bool operator==(const ToolOutcome& a, const ToolOutcome& b)
{
    return a.result == b.result && a.error == b.error && a.cancelled == b.cancelled;
}

} // namespace qm::test
