#pragma once
// The survey and timer items of the collaborative content. Only their type identity and the leading
// "version" field live here so far; their members come with the survey and timer features.
#include "store/transportable.h"

template<class Item, class Made> class JsonItemLoader;

class SurveyItem : public Transportable {
public:
    static constexpr const char* kTypeName = "Survey.ContentType.Palvek";
    static constexpr quint16 kTypeCode = 13;
    static TransportLoader& typeLoader();

    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
};

class TimerItem : public Transportable {
public:
    static constexpr const char* kTypeName = "Timer.ContentType.Palvek";
    static constexpr quint16 kTypeCode = 12;
    static TransportLoader& typeLoader();

    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
};
