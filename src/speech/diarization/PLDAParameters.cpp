// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/PLDAParameters.h"

#include "base/Json.h"
#include "speech/diarization/DiarizationError.h"

#include <QFile>
#include <QJsonObject>
#include <QtEndian>

#include <cmath>
#include <stdexcept>

namespace qm {

namespace {

QByteArray readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    // Mapped where the file system allows it; a plain read otherwise.
    if (uchar* mapped = file.map(0, file.size())) {
        return QByteArray(reinterpret_cast<const char*>(mapped), file.size());
    }
    return file.readAll();
}

// The member `key` of `value` when value is an object holding it; otherwise
// the file is not a PLDA parameter file.
QJsonValue member(const QJsonValue& value, const char* key)
{
    if (!value.isObject() || !value.toObject().contains(QLatin1String(key))) {
        throw DiarizationError::invalidPLDAFile();
    }
    return value.toObject().value(QLatin1String(key));
}

} // namespace

std::vector<double> loadPLDAParameters(const QString& path)
{
    const QJsonValue document = json::parse(readWholeFile(path));
    const QJsonValue encoded = member(member(member(document, "tensors"), "psi"), "data_base64");
    if (!encoded.isString()) {
        throw DiarizationError::invalidPLDAFile();
    }
    // The default decoding skips characters outside the alphabet, such as line breaks.
    const QByteArray bytes = QByteArray::fromBase64(encoded.toString().toLatin1());
    if (bytes.isEmpty() || bytes.size() % 4 != 0) {
        throw DiarizationError::invalidPLDAFile();
    }
    std::vector<double> values;
    values.reserve(static_cast<size_t>(bytes.size() / 4));
    for (qsizetype offset = 0; offset < bytes.size(); offset += 4) {
        const float value = qFromLittleEndian<float>(bytes.constData() + offset);
        if (!std::isfinite(value)) {
            throw DiarizationError::nonFinitePLDAValues();
        }
        values.push_back(static_cast<double>(value));
    }
    return values;
}

} // namespace qm
