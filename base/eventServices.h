#pragma once
// The HTTPS order page of the optional event services (facilitation and recording), with the form number
// and access code in its query: edition key "EventServicesURL", filled with the other edition values.
// Empty: the events editor shows the services texts without a link.
#include <QString>

extern QString gEventServicesUrl;
