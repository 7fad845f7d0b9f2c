// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/internal/CloudDiskLink.h"

#include "base/JsonFields.h"

#include <QJsonObject>

namespace qm {

// Parses the body, then reads the fields in the order they are written, so the first bad one
// decides the message: with both "href" and "method" as numbers, the error names "href".
CloudDiskLink CloudDiskLink::decode(const QByteArray& body)
{
    const QJsonObject object = json::parseObject(body);
    return {json::requireString(object, u"href"_qs, "The download response has no text \"href\"."),
            json::optionalString(object, u"method"_qs, "The download response's \"method\" is not text."),
            json::optionalBool(object, u"templated"_qs, "The download response's \"templated\" is not a Boolean.")};
}

} // namespace qm
