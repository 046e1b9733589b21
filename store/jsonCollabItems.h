#pragma once
// The survey and timer items of the collaborative content.
#include "base/guid.h"
#include "store/contentTypes.h"
#include "store/transportable.h"

#include <QByteArray>
#include <QString>

class DBItem;
class DBData;

template<class Item, class Made> class JsonItemLoader;

// One survey: a question with up to ten answers and the voting options. The item's type says where it
// shows (13 the centre, 15 the left pane); its data block is one survey-item message holding the
// definition. Votes and results are not part of it: they live in the room.
class SurveyItem : public Transportable {
public:
    static constexpr const char* kTypeName = "Survey.ContentType.Palvek";
    static constexpr quint16 kTypeCode = ItemTypeCentreSurvey;
    static constexpr int32_t kCentreArea = 0;
    static constexpr int32_t kLeftArea = 1;
    static constexpr int kMaxAnswers = 10;
    static TransportLoader& typeLoader();

    SurveyItem() = default;

    // Empties the definition back to a fresh survey's; name, area and ids stay.
    void clearContent();
    // Ids, name and area from the item (before its data has arrived); the definition is cleared.
    void fromDBItem(const DBItem& item);
    // The item and its data block.
    void load(const DBItem& item, const DBData& data);
    void toDBItem(DBItem& item, DBData& data) const;
    // The data block: one complete survey-item message.
    QByteArray toDataBlob() const;
    // Reads a data block from the room or another participant; a short block leaves the missing fields
    // at false, 0 or empty, and no more than ten answers are taken.
    void readDataBlob(int32_t size, const uint8_t* bytes);

    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;

    QString name;
    bool alwaysShared = false;
    bool voteChange = true;
    bool showCounts = false;
    bool autoStart = false;
    int32_t numSelectionsAllowed = 1;
    int32_t answerCount = 0;
    QString question;
    QString answers[kMaxAnswers];
    QString reservedText;
    int32_t displayArea = kCentreArea;
    Guid itemID;
    Guid dataID;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
    void takeArea(uint16_t type);
};

// A room timer: minutes counted up or down for everybody, with a message shown while it runs. The item's
// type says where it shows (12 the centre, 14 the left pane); its data block is one timer-item message
// holding the message, the duration and the two flags. Name and display area live in the item only.
class TimerItem : public Transportable {
public:
    static constexpr const char* kTypeName = "Timer.ContentType.Palvek";
    static constexpr quint16 kTypeCode = ItemTypeCentreTimer;
    static constexpr int32_t kCentreArea = 0;
    static constexpr int32_t kLeftArea = 1;
    static TransportLoader& typeLoader();

    TimerItem() = default;

    // Ids, name and area from the item; the rest at the defaults of a timer without data.
    static TimerItem fromDBItem(const DBItem& item);
    // The item and its data block; an empty block gives the defaults of fromDBItem, a short one reads the
    // missing fields as 0.
    void load(const DBItem& item, const DBData& data);
    // What a room's timer state names (the auto-start choice stays).
    void assign(
        const Guid& id, const QString& newName, const QString& newMessage, uint32_t minutes, bool up, int32_t area);
    // The data block: one complete timer-item message.
    QByteArray toDataBlob() const;
    void toDBItem(DBItem& item, DBData& data) const;

    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;

    QString name;
    QString message;
    uint32_t duration = 0;
    bool countUp = false;
    bool autoStart = true;
    int32_t displayArea = kCentreArea;
    Guid itemID;
    Guid dataID;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
    void takeArea(uint16_t type);
};
