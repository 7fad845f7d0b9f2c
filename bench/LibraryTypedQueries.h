// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The library list's own work on the main thread as queries are typed
// letter by letter with the ranking by meaning on, the event loop running
// between the letters as it does in the application: each change of the
// query, each turn that takes a slice of the searches' texts, and each turn
// that applies a search's result is main-thread work the list asks for.
// Every other query is cleared once answered, which lists every item again.

#include "LibraryCutCost.h"
#include "library/view/LibraryListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace qm::bench {

struct TypedFigures {
    int typed = 0;           // changes of the query
    double slowestSetMs = 0; // the longest a change of the query held the main thread
    double slowestSetCpuMs = 0;
    QString slowestSet; // the query the slowest change gave, and the one before it
    double medianSetMs = 0;
    double slowestTurnMs = 0; // the longest turn of the event loop meanwhile
    double slowestTurnCpuMs = 0;
    int takes = 0;   // how many times the items' texts were taken
    int missing = 0; // queries whose word matching never arrived
};

class TypedQueries {
public:
    // Types every query of `queries`, a letter every `between`, then waits for
    // its word matching (and its ranking, for a query the ranking takes).
    TypedFigures type(LibraryListModel& list, const QStringList& queries, std::chrono::milliseconds between)
    {
        QObject::connect(&list, &LibraryListModel::literalMatchesApplied, [this] { ++m_literalApplied; });
        QObject::connect(&list, &LibraryListModel::rankingApplied, [this] { ++m_rankingApplied; });
        TypedFigures figures;
        std::vector<double> setMs;
        const auto set = [&](const QString& typed) {
            QElapsedTimer timer;
            timer.start();
            const double cpuStart = threadCpuMs();
            const QString before = list.query();
            list.setQuery(typed);
            setMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (const double cpuMs = threadCpuMs() - cpuStart; cpuMs > figures.slowestSetCpuMs) {
                figures.slowestSetCpuMs = cpuMs;
                figures.slowestSet = before + QStringLiteral(" -> ") + list.query();
            }
            runFor(between, [] { return false; });
        };
        for (qsizetype i = 0; i < queries.size(); ++i) {
            const QString& query = queries[i];
            const int literalBefore = m_literalApplied;
            const int rankingBefore = m_rankingApplied;
            for (qsizetype letters = 1; letters <= query.size(); ++letters)
                set(query.left(letters));
            const bool ranked = query.trimmed().size() >= 2;
            const bool arrived = runFor(std::chrono::seconds(20), [&] {
                return m_literalApplied > literalBefore && (!ranked || m_rankingApplied > rankingBefore);
            });
            figures.missing += arrived ? 0 : 1;
            if (i % 2 == 1)
                set(QString());
        }
        figures.typed = int(setMs.size());
        std::sort(setMs.begin(), setMs.end());
        figures.slowestSetMs = setMs.empty() ? 0 : setMs.back();
        figures.medianSetMs = setMs.empty() ? 0 : setMs[setMs.size() / 2];
        figures.slowestTurnMs = m_slowestTurnMs;
        figures.slowestTurnCpuMs = m_slowestTurnCpuMs;
        figures.takes = list.queryTextTakes();
        return figures;
    }

private:
    // Runs the event loop a turn at a time for at most `most`, until `done`;
    // whether it was done. Each turn is timed.
    template <typename Done>
    bool runFor(std::chrono::milliseconds most, Done done)
    {
        const auto started = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() - started >= most)
                return false;
            QElapsedTimer turn;
            turn.start();
            const double cpuStart = threadCpuMs();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const double cpuMs = threadCpuMs() - cpuStart;
            m_slowestTurnMs = std::max(m_slowestTurnMs, double(turn.nsecsElapsed()) / 1e6);
            m_slowestTurnCpuMs = std::max(m_slowestTurnCpuMs, cpuMs);
            if (cpuMs < 0.05)
                std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }

    int m_literalApplied = 0;
    int m_rankingApplied = 0;
    double m_slowestTurnMs = 0;
    double m_slowestTurnCpuMs = 0;
};

} // namespace qm::bench
