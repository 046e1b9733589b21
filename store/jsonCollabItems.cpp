#include "store/jsonCollabItems.h"

#include "store/jsonItemLoader.h"

TransportLoader& SurveyItem::typeLoader()
{
    static JsonItemLoader<SurveyItem> loader;
    return loader;
}

TransportLoader* SurveyItem::loader() const
{
    return &typeLoader();
}

void SurveyItem::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
}

void SurveyItem::readFields(TransportReader&) { }

TransportLoader& TimerItem::typeLoader()
{
    static JsonItemLoader<TimerItem> loader;
    return loader;
}

TransportLoader* TimerItem::loader() const
{
    return &typeLoader();
}

void TimerItem::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
}

void TimerItem::readFields(TransportReader&) { }
