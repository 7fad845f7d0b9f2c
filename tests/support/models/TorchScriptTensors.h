// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace qm::test {

// The tensors of a TorchScript module as its archive's data.pkl describes
// them: the module tree is pickled as objects whose state dictionaries name
// their attributes, and each tensor is a strided view of a storage kept as
// its own archive entry (data/<key>). Each tensor is listed under its dotted
// path from the root module ("_model.encoder.0.reparam_conv.weight"), which is
// the name torch's state_dict gives it.
//
// Only what torch.jit.save writes for plain float modules is read (pickle
// protocol 2, no code is run); anything else is refused.
struct TorchScriptTensor {
    QString storage;     // the storage's key: the archive entry data/<key>
    QString storageType; // torch's name for it: "FloatStorage" for single precision
    std::int64_t offset = 0;
    std::vector<std::int64_t> sizes;
    std::vector<std::int64_t> strides;

    std::int64_t count() const;
    // The values in row-major order from the storage's little-endian floats;
    // nothing for another element type or a view reaching outside them.
    std::optional<std::vector<float>> gather(const QByteArray& storageBytes) const;
};

class TorchScriptTensors {
public:
    // Reads data.pkl's bytes; nothing, with `error` set, for a pickle this
    // reader does not know.
    static std::optional<std::map<QString, TorchScriptTensor>> read(const QByteArray& pickle, QString& error);
};

} // namespace qm::test
