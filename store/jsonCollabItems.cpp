/*
 * Carries surveys and timers between three forms: the objects, the binary message in an item's
 * data block, and JSON. Room content comes in through load and goes out through toDBItem, which
 * stores the toDataBlob message by way of storeBlock; JSON goes out through write and comes back
 * through JsonItemLoader and readFields. In the binary form fields are known by position alone, so
 * each reader must follow its toDataBlob step by step. The display area is not in the block but in
 * the item's type.
 */
#include "store/jsonCollabItems.h"

#include "base/objMsg.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/itemEnvelope.h"
#include "store/jsonItemLoader.h"

namespace {

// The timer's data block is one wire message; protocol code owns the opcode table, which this layer
// cannot include.
constexpr int kOpTimerItem = 69;
constexpr int kOpSurveyItem = 84;

} // namespace

TransportLoader& SurveyItem::typeLoader()
{
    // One loader shared by every survey; being static, it can be had without an item.
    static JsonItemLoader<SurveyItem> loader;
    return loader;
}

TransportLoader* SurveyItem::loader() const
{
    return &typeLoader();
}

void SurveyItem::clearContent()
{
    question.clear();
    // All ten slots are emptied, not just the first answerCount, so no old text can return when
    // the count grows.
    for (QString& answer : answers)
        answer.clear();
    reservedText.clear();
    numSelectionsAllowed = 1;
    answerCount = 0;
    autoStart = false;
    alwaysShared = false;
    showCounts = false;
    voteChange = true;
}

// Only the two survey types move the area; with another type the previous displayArea stays.
void SurveyItem::takeArea(uint16_t type)
{
    if (type == ItemTypeCentreSurvey)
        displayArea = kCentreArea;
    else if (type == ItemTypeLeftSurvey)
        displayArea = kLeftArea;
}

void SurveyItem::fromDBItem(const DBItem& item)
{
    itemID = item.itemID;
    dataID = item.dataID;
    name = item.name;
    takeArea(item.type);
    clearContent();
}

void SurveyItem::load(const DBItem& item, const DBData& data)
{
    itemID = item.itemID;
    dataID = data.dataID;
    name = item.name;
    takeArea(item.type);
    // A null blob is passed as size 0, which makes readDataBlob clear the definition instead of
    // leaving the previous one.
    readDataBlob(data.blob ? data.size : 0, data.blob);
}

QByteArray SurveyItem::toDataBlob() const
{
    ObjMsg msg(kOpSurveyItem);
    // Holds the place that readDataBlob reads into reservedText; the text kept there is not sent
    // back.
    msg.writeString(QString());
    msg.writeU8(autoStart ? 1 : 0);
    msg.writeU8(alwaysShared ? 1 : 0);
    msg.writeU8(voteChange ? 1 : 0);
    msg.writeU8(showCounts ? 1 : 0);
    msg.writeInt32(numSelectionsAllowed);
    msg.writeString(question);
    // Bounds both the count and the loop, so the number written equals the strings that follow: an
    // answerCount of 12 writes 10, one of -1 writes 0.
    const int32_t count = qBound(0, answerCount, kMaxAnswers);
    msg.writeInt32(count);
    for (int32_t i = 0; i < count; ++i)
        msg.writeString(answers[i]);
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

void SurveyItem::readDataBlob(int32_t size, const uint8_t* bytes)
{
    if (size <= 0 || !bytes) {
        clearContent();
        return;
    }
    ObjMsg msg(bytes, size);
    msg.rewindPayload();
    reservedText = msg.readString();
    uint8_t flag = 0;
    autoStart = msg.readU8(flag) && flag != 0;
    flag = 0;
    alwaysShared = msg.readU8(flag) && flag != 0;
    flag = 0;
    // A block that stops before this byte gives false here, although a fresh survey has voteChange
    // true.
    voteChange = msg.readU8(flag) && flag != 0;
    flag = 0;
    showCounts = msg.readU8(flag) && flag != 0;
    msg.readInt32(numSelectionsAllowed);
    question = msg.readString();
    int32_t count = 0;
    msg.readInt32(count);
    // The count comes from the block and must fit the fixed array. A count of 25 becomes 10, and
    // the other 15 strings stay unread, which does not matter as nothing is read after them.
    answerCount = qBound(0, count, kMaxAnswers);
    // Runs over all ten slots so that a reused object loses its old answers: with answerCount 3,
    // slots 0 to 2 are read and 3 to 9 emptied.
    for (int32_t i = 0; i < kMaxAnswers; ++i)
        answers[i] = i < answerCount ? msg.readString() : QString();
}

void SurveyItem::toDBItem(DBItem& item, DBData& data) const
{
    itemenvelope::storeBlock(item, data, itemID, dataID, name, toDataBlob());
    // An area other than these two leaves the type the caller set.
    if (displayArea == kCentreArea)
        item.type = ItemTypeCentreSurvey;
    else if (displayArea == kLeftArea)
        item.type = ItemTypeLeftSurvey;
}

void SurveyItem::write(TransportWriter& writer) const
{
    itemenvelope::writeHead(writer, itemID, dataID, name);
    writer.writeBool(QStringLiteral("autoStart"), autoStart);
    writer.writeBool(QStringLiteral("alwaysShared"), alwaysShared);
    writer.writeBool(QStringLiteral("voteChange"), voteChange);
    writer.writeBool(QStringLiteral("showCounts"), showCounts);
    writer.writeString(QStringLiteral("question"), question);
    writer.writeInt32(QStringLiteral("numSelectionsAllowed"), numSelectionsAllowed);
    writer.writeStringArray(QStringLiteral("answer"), answers, size_t(qBound(0, answerCount, kMaxAnswers)));
    writer.writeInt32(QStringLiteral("displayArea"), displayArea);
}

void SurveyItem::readFields(TransportReader& reader)
{
    itemenvelope::readHead(reader, itemID, dataID, name);
    reservedText.clear();
    autoStart = reader.readBool(QStringLiteral("autoStart"));
    alwaysShared = reader.readBool(QStringLiteral("alwaysShared"));
    voteChange = reader.readBool(QStringLiteral("voteChange"));
    showCounts = reader.readBool(QStringLiteral("showCounts"));
    question = reader.readString(QStringLiteral("question"));
    numSelectionsAllowed = reader.readInt32(QStringLiteral("numSelectionsAllowed"));
    // The reader hands over a new[] array, released below once its strings are copied. With a
    // count of 0 the loop never touches it, so it may stay null.
    QString* read = nullptr;
    const int count = reader.readStringArray(QStringLiteral("answer"), read);
    answerCount = qBound(0, count, kMaxAnswers);
    for (int i = 0; i < kMaxAnswers; ++i)
        answers[i] = i < answerCount ? read[i] : QString();
    delete[] read;
    displayArea = reader.readInt32(QStringLiteral("displayArea"));
}

TransportLoader& TimerItem::typeLoader()
{
    static JsonItemLoader<TimerItem> loader;
    return loader;
}

TransportLoader* TimerItem::loader() const
{
    return &typeLoader();
}

void TimerItem::takeArea(uint16_t type)
{
    if (type == ItemTypeCentreTimer)
        displayArea = kCentreArea;
    else if (type == ItemTypeLeftTimer)
        displayArea = kLeftArea;
}

TimerItem TimerItem::fromDBItem(const DBItem& item)
{
    TimerItem timer;
    timer.itemID = item.itemID;
    timer.dataID = item.dataID;
    timer.name = item.name;
    timer.takeArea(item.type);
    return timer;
}

void TimerItem::load(const DBItem& item, const DBData& data)
{
    itemID = item.itemID;
    name = item.name;
    dataID = data.dataID;
    takeArea(item.type);
    // The defaults are set before the check for an empty block, so a reused timer keeps nothing of
    // its old one.
    message.clear();
    duration = 0;
    countUp = false;
    autoStart = true;
    if (data.size <= 0 || !data.blob)
        return;
    ObjMsg msg(data.blob, data.size);
    msg.rewindPayload();
    message = msg.readString();
    int32_t minutes = 0;
    msg.readInt32(minutes);
    // Durations travel as signed 32 bits, and the casts in the two directions cancel out:
    // 3000000000 is sent as -1294967296 and becomes 3000000000 again.
    duration = uint32_t(minutes);
    uint8_t up = 0;
    // Starts at 0, not at the default true: a block ending after the duration gives autoStart
    // false, an empty one true.
    uint8_t start = 0;
    msg.readU8(up);
    msg.readU8(start);
    countUp = up != 0;
    autoStart = start != 0;
}

// dataID stays as well, so a timer updated this way still names its earlier block.
void TimerItem::assign(
    const Guid& id, const QString& newName, const QString& newMessage, uint32_t minutes, bool up, int32_t area)
{
    itemID = id;
    name = newName;
    message = newMessage;
    duration = minutes;
    countUp = up;
    displayArea = area;
}

QByteArray TimerItem::toDataBlob() const
{
    ObjMsg msg(kOpTimerItem);
    msg.writeString(message);
    msg.writeInt32(int32_t(duration));
    msg.writeU8(countUp ? 1 : 0);
    msg.writeU8(autoStart ? 1 : 0);
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

void TimerItem::toDBItem(DBItem& item, DBData& data) const
{
    itemenvelope::storeBlock(item, data, itemID, dataID, name, toDataBlob());
    if (displayArea == kCentreArea)
        item.type = ItemTypeCentreTimer;
    else if (displayArea == kLeftArea)
        item.type = ItemTypeLeftTimer;
}

void TimerItem::write(TransportWriter& writer) const
{
    itemenvelope::writeHead(writer, itemID, dataID, name);
    writer.writeBool(QStringLiteral("autoStart"), autoStart);
    writer.writeString(QStringLiteral("message"), message);
    writer.writeUInt32(QStringLiteral("duration"), duration);
    writer.writeBool(QStringLiteral("countUp"), countUp);
    writer.writeInt32(QStringLiteral("displayArea"), displayArea);
}

void TimerItem::readFields(TransportReader& reader)
{
    itemenvelope::readHead(reader, itemID, dataID, name);
    autoStart = reader.readBool(QStringLiteral("autoStart"));
    message = reader.readString(QStringLiteral("message"));
    duration = reader.readUInt32(QStringLiteral("duration"));
    countUp = reader.readBool(QStringLiteral("countUp"));
    displayArea = reader.readInt32(QStringLiteral("displayArea"));
}
