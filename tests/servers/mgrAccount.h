#pragma once
// The account road of the fake manager server: the account name request (31078) is answered with the
// two account texts (31079), and the portal address request (31146) with the address kept for its kind
// (31147). Installed as opcode handlers on a running server.
#include "servers/fakeManagerServer.h"

#include <QMap>
#include <QString>
#include <cstdint>

struct MgrAccountOptions {
    QString accountText = QStringLiteral("Cara Test");
    QString accountName = QStringLiteral("cara@example.test");
    // Portal addresses by kind; a kind without one is answered with an empty address.
    QMap<uint16_t, QString> portal;
};

void installMgrAccount(FakeManagerServer& server, const MgrAccountOptions& options = MgrAccountOptions());
