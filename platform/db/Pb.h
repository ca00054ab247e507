#pragma once
// Builders of the parameter blocks (DPB, TPB) handed to the client library.
#include <QByteArray>
#include <QString>

namespace db::pb {

class Dpb {
public:
    Dpb() { data_.append(char(1)); }  // isc_dpb_version1
    void add(char tag, const QByteArray& value) {
        data_.append(tag);
        data_.append(char(value.size()));
        data_.append(value);
    }
    const QByteArray& bytes() const { return data_; }

private:
    QByteArray data_;
};

class Tpb {
public:
    Tpb() { data_.append(char(3)); }  // isc_tpb_version3
    void add(char tag) { data_.append(tag); }
    const QByteArray& bytes() const { return data_; }

private:
    QByteArray data_;
};

} // namespace db::pb
