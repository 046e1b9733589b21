/*
 * Holds one value of varying type: m_kind tells which member of m_word is valid, and clear() frees
 * what that kind owns. Strings, byte arrays, blocks, GUIDs and lists live in heap boxes owned by
 * the variant, objects hold one counted reference, and plain pointers are not owned. Setters
 * release the old value before storing the new one, while copying duplicates boxes and adds
 * references.
 */
#include "base/vvariant.h"

#include <cstring>

VVariant VVariant::fromUInt32(uint32_t value)
{
    VVariant v;
    v.setUInt32(value);
    return v;
}

VVariant& VVariant::operator=(const VVariant& other)
{
    if (this != &other) {
        // Copy first: other may be owned by what clear() releases.
        VVariant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

VVariant& VVariant::operator=(VVariant&& other) noexcept
{
    // Moving onto itself must do nothing, since clear() would destroy the value about to be taken.
    if (this != &other) {
        clear();
        m_kind = other.m_kind;
        m_word = other.m_word;
        // The source ends as none; otherwise both variants would release the same box or
        // reference.
        other.m_kind = KindNone;
        other.m_word.i = 0;
    }
    return *this;
}

void VVariant::setInt64(int64_t value)
{
    clear();
    m_kind = KindInt;
    m_word.i = value;
}

void VVariant::setPointer(void* pointer)
{
    clear();
    m_kind = KindPointer;
    m_word.p = pointer;
}

void VVariant::setObject(RefCounter* object)
{
    if (object)
        object->addRef(); // before clear(): the old value may hold the last other reference
    clear();
    m_kind = KindObject;
    m_word.object = object;
}

void VVariant::setString(const QString& text)
{
    // Boxed before clear(), because text may refer to the string this variant already holds. The
    // setters for bytes, GUID and list keep the same order.
    auto* box = new QString(text);
    clear();
    m_kind = KindString;
    m_word.string = box;
}

void VVariant::setBytes(const QByteArray& bytes)
{
    auto* box = new QByteArray(bytes);
    clear();
    m_kind = KindBytes;
    m_word.bytes = box;
}

void VVariant::setUInt32(uint32_t value)
{
    clear();
    m_kind = KindUInt32;
    // Zeroes the whole word first, so no part of it is left undefined beside the 32-bit value.
    m_word.i = 0;
    m_word.u32 = value;
}

void VVariant::setGuid(const Guid& guid)
{
    auto* copy = new Guid(guid);
    clear();
    m_kind = KindGuid;
    m_word.guid = copy;
}

void VVariant::setStringList(const QStringList& list)
{
    auto* box = new QStringList(list);
    clear();
    m_kind = KindStringList;
    m_word.list = box;
}

// Leaves the variant as none, so a second call releases nothing.
void VVariant::clear()
{
    switch (m_kind) {
    case KindObject:
        if (m_word.object)
            m_word.object->release();
        break;
    case KindString:
        delete m_word.string;
        break;
    case KindBytes:
        delete m_word.bytes;
        break;
    case KindBlock:
        delete[] m_word.block;
        break;
    case KindGuid:
        delete m_word.guid;
        break;
    case KindStringList:
        delete m_word.list;
        break;
    default:
        break;
    }
    m_kind = KindNone;
    m_word.i = 0;
}

// Overwrites the word without releasing it, so the variant must own nothing when this is called.
void VVariant::copyFrom(const VVariant& other)
{
    m_kind = other.m_kind;
    switch (other.m_kind) {
    case KindInt:
    case KindPointer:
    case KindUInt32:
    case KindPointer2:
        m_word = other.m_word;
        break;
    case KindObject:
        m_word.object = other.m_word.object;
        if (m_word.object)
            m_word.object->addRef();
        break;
    case KindString:
        m_word.string = new QString(*other.m_word.string);
        break;
    case KindBytes:
        m_word.bytes = new QByteArray(*other.m_word.bytes);
        break;
    case KindBlock:
        // A block has the fixed size kBlockBytes and is an array, which is why clear() uses
        // delete[].
        m_word.block = new uint8_t[kBlockBytes];
        std::memcpy(m_word.block, other.m_word.block, kBlockBytes);
        break;
    case KindGuid:
        m_word.guid = new Guid(*other.m_word.guid);
        break;
    case KindStringList:
        m_word.list = new QStringList(*other.m_word.list);
        break;
    default:
        // Kind 0 and unknown kinds copy as none.
        m_kind = KindNone;
        m_word.i = 0;
        break;
    }
}

// The flag tells whether the kind can be read as a number, not whether a string parsed: "12x"
// gives 0 with ok true, and so does an empty variant. A GUID gives 0 with ok false.
int64_t VVariant::toInt64(bool* ok) const
{
    bool fits = true;
    int64_t value = 0;
    switch (m_kind) {
    case KindNone:
        break;
    case KindInt:
    case KindPointer:
    case KindObject:
        // Pointers and objects answer the bits of their address; no reference is added.
        value = m_word.i;
        break;
    case KindString: {
        bool number = false;
        value = m_word.string->toLongLong(&number, 10);
        if (!number)
            value = 0;
        break;
    }
    case KindUInt32:
        value = int64_t(m_word.u32);
        break;
    default:
        fits = false;
        break;
    }
    if (ok)
        *ok = fits;
    return value;
}

QString VVariant::toString() const
{
    switch (m_kind) {
    case KindString:
        return *m_word.string;
    case KindBytes: {
        const QByteArray& b = *m_word.bytes;
        // Text ends at the first 0 byte: the five bytes 'a', 'b', 0, 'c', 'd' give "ab".
        const void* zero = std::memchr(b.constData(), 0, size_t(b.size()));
        const int len = zero ? int(static_cast<const char*>(zero) - b.constData()) : b.size();
        return QString::fromUtf8(b.constData(), len);
    }
    case KindInt:
        return QString::number(m_word.i);
    default:
        return QString();
    }
}

QByteArray VVariant::toByteArray() const
{
    return m_kind == KindBytes ? *m_word.bytes : QByteArray();
}

// A default Guid is also the answer for another kind, so only ok tells the two apart.
Guid VVariant::toGuid(bool* ok) const
{
    if (ok)
        *ok = m_kind == KindGuid;
    return m_kind == KindGuid ? *m_word.guid : Guid();
}

void* VVariant::toPointer(bool* ok) const
{
    if (ok)
        *ok = m_kind == KindPointer;
    return m_kind == KindPointer ? m_word.p : nullptr;
}

// The caller receives its own reference and must release it. A stored null object answers nullptr
// with ok true, another kind nullptr with ok false.
RefCounter* VVariant::toObject(bool* ok) const
{
    if (ok)
        *ok = m_kind == KindObject;
    if (m_kind != KindObject)
        return nullptr;
    if (m_word.object)
        m_word.object->addRef();
    return m_word.object;
}

QStringList VVariant::toStringList() const
{
    return m_kind == KindStringList ? *m_word.list : QStringList();
}
