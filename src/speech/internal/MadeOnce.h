// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>

namespace qm::internal {

// One long-lived object of a composition root, made when first asked for and
// owned until the root ends. A published state belongs to the main thread, so
// an object made on a worker that came first is moved there all the same.
// `ifMade` tells, from any thread, whether anything has asked yet.
template <typename T>
class MadeOnce {
public:
    template <typename Make>
    T& get(Make make)
    {
        std::call_once(m_flag, [&] {
            m_made = make();
            belongToMainThread(*m_made);
            m_pointer.store(m_made.get());
        });
        return *m_made;
    }

    T* ifMade() const { return m_pointer.load(); }

private:
    static void belongToMainThread(T& made)
    {
        if constexpr (std::is_base_of_v<QObject, T>) {
            QCoreApplication* application = QCoreApplication::instance();
            if (application && made.thread() != application->thread())
                made.moveToThread(application->thread());
        }
    }

    std::once_flag m_flag;
    std::unique_ptr<T> m_made;
    std::atomic<T*> m_pointer{nullptr};
};

} // namespace qm::internal
