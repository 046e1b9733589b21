// Network health in the people rows: the quality rating and the measurements that the room server
// reports for each participant, and the text of a received-data rate.
#include "protocol/roomHealth.h"
#include "protocol/clientMetrics.h"
#include "protocol/roomApi.h"
#include "ui/models/roomPeople.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

// Ties a health sample's type to the people cell that shows it: the raw number goes into the cell
// under the given role, the text is derived from it.
struct SampleColumn {
    uint16_t type;
    int column;
    int role;
    bool rate; // shown as a received rate, else in decimal
};

// The order is free, since columnOf compares every entry until one matches. A sample whose type
// has no entry here is dropped by onRoomUsersHealth without notice.
const SampleColumn kSampleColumns[] = {
    { 1002, PeopleTcpResets, kPeopleTcpResetsRole, false },
    { 1003, PeopleUdpResets, kPeopleUdpResetsRole, false },
    { 1015, PeopleAudioGaps, kPeopleAudioGapsRole, false },
    { 1012, PeopleAudioRecv, kPeopleAudioRecvRole, true },
    { 1013, PeopleVideoRecv, kPeopleVideoRecvRole, true },
    { 1014, PeopleTotalRecv, kPeopleTotalRecvRole, true },
    { 1016, PeopleProxyPing, kPeopleProxyPingRole, false },
    { 1017, PeopleRoomPing, kPeopleRoomPingRole, false },
};

// Has to stay equal to the type in the TCP resets entry above, as it picks the one cell that also
// gets a tooltip.
constexpr uint16_t kTcpResetsType = 1002;
constexpr int kRightCentred = Qt::AlignRight | Qt::AlignVCenter; // 130
// Ratings run from 0 (unknown) to 5 (excellent); this bounds the index into the bar icons.
constexpr int kRatings = 6;

const SampleColumn* columnOf(uint16_t type)
{
    for (const SampleColumn& c : kSampleColumns)
        if (c.type == type)
            return &c;
    return nullptr;
}

} // namespace

QString qualityRatingText(int rating)
{
    switch (rating) {
    case 1:
        return QCoreApplication::translate("RoomModel", "Poor");
    case 2:
        return QCoreApplication::translate("RoomModel", "Marginal");
    case 3:
        return QCoreApplication::translate("RoomModel", "Adequate");
    case 4:
        return QCoreApplication::translate("RoomModel", "Good");
    case 5:
        return QCoreApplication::translate("RoomModel", "Excellent");
    default:
        return QCoreApplication::translate("RoomModel", "Unknown");
    }
}

// 37500 bytes give 10000 bits per second and "10 Kbps"; 3750000 bytes give 1000000 and "1.0 Mbps".
// Zero and negative counts read "0 Kbps".
QString formatRate(int64_t bytes)
{
    // Bits per second over the 30-second reporting period, in single precision.
    const float r = float(bytes) / 30.0f * 8.0f;
    // A fixed locale keeps the decimal point and digit grouping the same whatever the user's
    // system language.
    const QLocale english(QLocale::English);
    if (r < 1.0f)
        return QStringLiteral("0 Kbps");
    // A trickle below one kilobit still shows as 1, so that it differs from no traffic.
    if (r < 1000.0f)
        return QStringLiteral("1 Kbps");
    // The cast cuts the fraction off: 1999 bits per second read "1 Kbps".
    if (r < 1000000.0f)
        return english.toString(qlonglong(r / 1000.0f)) + QStringLiteral(" Kbps");
    return english.toString(double(r / 1000000.0f), 'f', 1) + QStringLiteral(" Mbps");
}

void RoomPeople::onRoomUsersHealth(const QList<UserHealth>& health)
{
    for (const UserHealth& record : health) {
        const int row = findUserRow(record.userId);
        // The user may have no row, and then the whole record is passed over.
        if (row < 0)
            continue;
        const int rating = record.quality;
        m_model->item(row, PeopleName)->setData(rating, kPeopleQualityRole);
        if (QStandardItem* network = m_model->item(row, PeopleNetwork)) {
            network->setData(rating, kPeopleSortRole);
            network->setData(rating, kPeopleQualityRole);
            network->setToolTip(qualityRatingText(rating));
            // Above the known ratings: the icon of an unknown one.
            network->setIcon(m_icons.barsLight[rating < kRatings ? rating : 0]);
        }
        for (const MetricValue& sample : record.samples) {
            const SampleColumn* c = columnOf(sample.id);
            // Null both for a type outside the table and for a row that has no cell in that
            // column.
            QStandardItem* cell = c ? m_model->item(row, c->column) : nullptr;
            if (!cell)
                continue;
            const int32_t value = int32_t(sample.value);
            const QString text = c->rate ? formatRate(value) : QString::number(value);
            cell->setTextAlignment(Qt::Alignment(kRightCentred));
            // The number is stored beside the text because as text "10 Kbps" would sort before "9
            // Kbps".
            cell->setData(value, kPeopleSortRole);
            cell->setData(value, c->role);
            cell->setText(text);
            if (sample.id == kTcpResetsType)
                cell->setToolTip(text);
        }
    }
}
