// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qm::test {

// A published weights file in the safetensors layout (a JSON header of names,
// element types, shapes and byte ranges, then the data), mapped read-only.
// The model conversions of the real-model tests read their weights through it.
class SafetensorsFile {
public:
    struct Tensor {
        QString name;
        QString dtype; // "F32", "F16" or "BF16"
        std::vector<std::int64_t> shape;
        const unsigned char* data = nullptr;
        qint64 bytes = 0;

        std::int64_t count() const;
        // The values widened to single precision.
        std::vector<float> floats() const;
    };

    // Opens and maps `path`; nothing, with `error` set, when the file cannot
    // be read or its header does not describe its data.
    static std::optional<SafetensorsFile> open(const QString& path, QString& error);

    // The tensors in the order of their names.
    const std::vector<Tensor>& tensors() const { return m_tensors; }
    const Tensor* find(const QString& name) const;

private:
    std::unique_ptr<QFile> m_file;
    std::vector<Tensor> m_tensors;
};

} // namespace qm::test
