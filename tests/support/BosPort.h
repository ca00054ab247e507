#pragma once
// A TCP port that nothing listens on right now, on any address (0 when none
// could be found): a listener of the program under test is set up with it,
// since a fixed port may be taken by another program on the test machine.
#include <QHostAddress>
#include <QTcpServer>

namespace testsupport {

inline quint16 bosPort() {
    QTcpServer s;
    return s.listen(QHostAddress::AnyIPv4, 0) ? s.serverPort() : 0;
}

} // namespace testsupport
