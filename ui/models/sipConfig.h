#pragma once
// The SIP audio bridge settings the manager sends (31307): bridges with their conferences, dial-in
// numbers, the user's bridge entries and name/value pairs. Every list keeps natural order of names.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class ObjMsg;

struct SipDialIn {
    uint32_t id = 0;
    QString name;
    QString text;
};

struct SipBridgeEntry {
    uint64_t id = 0;
    QString name;
    QString conferenceCode;
    QString leaderPin;
    QString dialingTemplate;
};

struct SipNameValue {
    QString name;
    QString value;
};

struct SipConference {
    uint32_t id = 0;
    QString name;
    QString text;
    std::vector<SipDialIn> dialIns;
    std::vector<SipBridgeEntry> bridgeEntries;
};

struct SipBridgeConfig {
    uint32_t id = 0;
    QString name;
    QString texts[3];
    QString transport; // "UDP", "TCP", "TLS", or empty for another code
    std::vector<std::unique_ptr<SipConference>> conferences;
    std::vector<SipNameValue> pairs;
};

// The bridges of a settings reply, read from after the header; every count is bounded by what the
// message still holds.
std::vector<std::unique_ptr<SipBridgeConfig>> readSipBridges(ObjMsg& msg);
