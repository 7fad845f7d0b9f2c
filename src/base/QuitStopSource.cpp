// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/QuitStopSource.h"

#include <QCoreApplication>

namespace qm {

QuitStopSource::QuitStopSource() : m_source(std::make_shared<std::stop_source>())
{
    auto* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    // The connection lives as long as the application; it holds only a weak
    // reference, so an owner that is already gone is simply skipped.
    const std::weak_ptr<std::stop_source> weak = m_source;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [weak] {
        if (const auto source = weak.lock())
            source->request_stop();
    });
}

QuitStopSource::~QuitStopSource()
{
    m_source->request_stop();
}

} // namespace qm
