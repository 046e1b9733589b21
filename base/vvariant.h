#pragma once
// A tagged value: a kind and one 64-bit word. Readers convert where they can and report through an
// optional flag whether the kind fitted.
#include "base/guid.h"
#include "base/refCounter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

class VVariant {
public:
    enum Kind : int32_t {
        KindNone = 0,
        KindInt = 1,
        KindPointer = 2,
        KindObject = 3,
        KindString = 4,
        KindBytes = 5,
        KindUInt32 = 6,
        KindBlock = 7,
        KindPointer2 = 8,
        KindGuid = 9,
        KindStringList = 10,
    };
    static constexpr int kBlockBytes = 24;

    VVariant() = default;
    VVariant(int value) { setInt64(value); }
    VVariant(unsigned int value) { setInt64(int64_t(value)); }
    VVariant(long value) { setInt64(value); }
    VVariant(long long value) { setInt64(value); }
    VVariant(unsigned long value) { setInt64(int64_t(value)); }
    VVariant(unsigned long long value) { setInt64(int64_t(value)); }
    VVariant(void* pointer) { setPointer(pointer); }
    VVariant(RefCounter* object) { setObject(object); }
    VVariant(const QString& text) { setString(text); }
    VVariant(const QByteArray& bytes) { setBytes(bytes); }
    VVariant(const Guid& guid) { setGuid(guid); }
    VVariant(const QStringList& list) { setStringList(list); }
    // A C string would silently become a pointer; say QString or QByteArray instead.
    VVariant(const char*) = delete;
    // Kind 6; plain unsigned int makes kind 1.
    static VVariant fromUInt32(uint32_t value);

    VVariant(const VVariant& other) { copyFrom(other); }
    VVariant(VVariant&& other) noexcept
        : m_kind(other.m_kind)
        , m_word(other.m_word)
    {
        other.m_kind = KindNone;
        other.m_word.i = 0;
    }
    VVariant& operator=(const VVariant& other);
    VVariant& operator=(VVariant&& other) noexcept;
    ~VVariant() { clear(); }

    // Setters first clear the old value.
    void setInt64(int64_t value);
    void setPointer(void* pointer);
    void setObject(RefCounter* object);
    void setString(const QString& text);
    void setBytes(const QByteArray& bytes);
    void setUInt32(uint32_t value);
    void setGuid(const Guid& guid);
    void setStringList(const QStringList& list);
    void clear();

    int32_t kind() const { return m_kind; }
    bool isNone() const { return m_kind == KindNone; }

    int64_t toInt64(bool* ok = nullptr) const;
    QString toString() const;
    QByteArray toByteArray() const;
    Guid toGuid(bool* ok = nullptr) const;
    void* toPointer(bool* ok = nullptr) const;
    // One more reference is taken for the caller, who releases it.
    RefCounter* toObject(bool* ok = nullptr) const;
    QStringList toStringList() const;

private:
    void copyFrom(const VVariant& other);

    union Word {
        int64_t i;
        void* p;
        RefCounter* object;
        QString* string;
        QByteArray* bytes;
        uint32_t u32;
        uint8_t* block;
        Guid* guid;
        QStringList* list;
    };

    int32_t m_kind = KindNone;
    Word m_word { 0 };
};
