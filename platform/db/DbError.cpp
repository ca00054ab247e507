/*
 * Turns a Firebird status vector into a thrown DbError. check returns at once unless the vector is
 * in its error form; otherwise it gathers every gds code, builds the message line by line with
 * fb_interpret (decoded from CP1254 and joined by newlines), takes the SQLCODE from isc_sqlcode
 * and throws. DbError keeps these values, and hasCode searches the stored codes.
 */
#include "platform/db/DbError.h"

#include "platform/text/Cp1254.h"

#include <ibase.h>

#include <algorithm>

namespace db {

DbError::DbError(const QString& message, std::vector<long> gdsCodes, int sqlCode,
                 const QString& statement)
    : std::runtime_error(message.toStdString()),
      message_(message),
      codes_(std::move(gdsCodes)),
      sqlCode_(sqlCode),
      statement_(statement) {}

bool DbError::hasCode(long gds) const {
    // A linear search over every stored code, not only the first.
    return std::find(codes_.begin(), codes_.end(), gds) != codes_.end();
}

void check(const long* statusIn, const QString& statement) {
    const ISC_STATUS* status = reinterpret_cast<const ISC_STATUS*>(statusIn);
    if (!(status[0] == 1 && status[1] != 0))
        return;

    // Error codes: every isc_arg_gds entry of the vector.
    std::vector<long> codes;
    // Entries are kind/value pairs, except isc_arg_cstring, which uses three words (kind, length,
    // pointer) and so skips one more. For example, {isc_arg_gds, A, isc_arg_string, S,
    // isc_arg_end} yields the codes {A}.
    for (const ISC_STATUS* p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_gds)
            codes.push_back(static_cast<long>(value));
        else if (kind == isc_arg_cstring)
            ++p;  // length, pointer
    }

    QString message;
    char buf[1024];
    const ISC_STATUS* pv = status;
    // fb_interpret advances pv past each message it formats and returns 0 when none is left.
    while (fb_interpret(buf, sizeof buf, &pv) > 0) {
        if (!message.isEmpty())
            message += '\n';
        message += text::fromCp1254(QByteArray(buf));
    }
    // The const_cast is needed because isc_sqlcode takes a non-const pointer.
    const int sqlCode = static_cast<int>(isc_sqlcode(const_cast<ISC_STATUS*>(status)));
    throw DbError(message, std::move(codes), sqlCode, statement);
}

} // namespace db
