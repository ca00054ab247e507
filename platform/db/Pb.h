#pragma once
// Builders of the parameter blocks (DPB, TPB, SPB) handed to the client library.
#include <QByteArray>
#include <QString>

#include <utility>

namespace db::pb {

// A version header, then tag, one-byte length, value: the attach blocks of
// a database (DPB) and of the services manager.
class TagLengthBlock {
public:
    void add(char tag, const QByteArray& value) {
        data_.append(tag);
        data_.append(char(value.size()));
        data_.append(value);
    }
    const QByteArray& bytes() const { return data_; }

protected:
    explicit TagLengthBlock(QByteArray header) : data_(std::move(header)) {}

private:
    QByteArray data_;
};

class Dpb : public TagLengthBlock {
public:
    Dpb() : TagLengthBlock(QByteArray(1, char(1))) {}  // isc_dpb_version1
};

class Tpb {
public:
    Tpb() { data_.append(char(3)); }  // isc_tpb_version3
    void add(char tag) { data_.append(tag); }
    // A tag with a four-byte value, least significant byte first.
    void addInt(char tag, quint32 value) {
        data_.append(tag);
        data_.append(char(4));
        for (int i = 0; i < 4; ++i)
            data_.append(char((value >> (8 * i)) & 0xff));
    }
    const QByteArray& bytes() const { return data_; }

private:
    QByteArray data_;
};

// Attach block of the services manager (isc_spb_version, isc_spb_current_version).
class SpbAttach : public TagLengthBlock {
public:
    SpbAttach() : TagLengthBlock(QByteArray(2, char(2))) {}
};

// Request block of a service action: the action, then its arguments with
// two-byte string lengths and four-byte integers, least significant first.
class SpbStart {
public:
    explicit SpbStart(char action) { data_.append(action); }
    void addString(char tag, const QByteArray& value) {
        data_.append(tag);
        appendInt(value.size(), 2);
        data_.append(value);
    }
    void addInt(char tag, quint32 value) {
        data_.append(tag);
        appendInt(value, 4);
    }
    void addByte(char tag, char value) {
        data_.append(tag);
        data_.append(value);
    }
    void addFlag(char tag) { data_.append(tag); }
    const QByteArray& bytes() const { return data_; }

private:
    void appendInt(quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            data_.append(char((v >> (8 * i)) & 0xff));
    }
    QByteArray data_;
};

} // namespace db::pb
