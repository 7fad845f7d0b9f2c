// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/DubbingOutputBuffer.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace qm {

// Appends each read to the kept bytes under the lock, then takes off one line after another until
// no line feed is left, so the objects come back in the order they arrived.
std::vector<QJsonObject> DubbingOutputBuffer::takeCompleteLines(const QByteArray& data)
{
    std::vector<QJsonObject> lines;
    if (data.isEmpty())
        return lines;
    std::lock_guard lock(m_lock);
    m_storage.append(data);
    qsizetype feed = m_storage.indexOf('\n');
    while (feed >= 0) {
        const QByteArray line = m_storage.left(feed);
        m_storage.remove(0, feed + 1);
        QJsonParseError error{};
        // An empty line fails to parse and an array is not an object, so neither is returned.
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error == QJsonParseError::NoError && document.isObject())
            lines.push_back(document.object());
        feed = m_storage.indexOf('\n');
    }
    return lines;
}

} // namespace qm
