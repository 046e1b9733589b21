#include "ui/sip/sipBridgeButton.h"

SipBridgeButton::~SipBridgeButton() = default;
