/*
 * Gives the JSON item types their loaders, and writes and reads their fields by key. Loading
 * starts in JsonItemLoader::load, which reads the version, creates the object and calls its
 * readFields; saving starts in write, which puts the version out first. Lists and tables nest: a
 * list holds items, an item holds responses, a table holds headers and cells, and each nested
 * object carries its own version and is owned by its holder. The keys in a type's write and
 * readFields must match letter for letter, or a saved value is not found again.
 */
#include "store/jsonItems.h"

#include "base/log.h"
#include "store/jsonItemLoader.h"

#include <QtAlgorithms>

// The value is not handed back, so no readFields can branch on it; a layout that differs by
// version would need it passed on from here.
void readTransportableVersion(TransportReader& reader, const char* typeName)
{
    const qint32 version = reader.readInt32(QStringLiteral("version"));
    if (version != kTransportableVersion)
        VLOG << typeName << " version " << version << " is not supported.";
}

// ---- JsonURL

TransportLoader& JsonURL::typeLoader()
{
    // Objects come out as PalvekURL, while the type name and code reported stay those of JsonURL.
    // The loader calls readFields on the made class, so it must be reachable there.
    static JsonItemLoader<JsonURL, PalvekURL> loader;
    return loader;
}

// A new object gets two fresh ids at once, so it can be saved without further setup. When the
// loader creates it, readFields replaces both with the stored ones.
JsonURL::JsonURL()
    : m_itemID(Guid::generate())
    , m_dataID(Guid::generate())
{
}

TransportLoader* JsonURL::loader() const
{
    // Leads from an object to the same static loader that typeLoader gives without one.
    return &typeLoader();
}

void JsonURL::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
    writer.writeUuid(QStringLiteral("itemID"), m_itemID);
    writer.writeUuid(QStringLiteral("dataID"), m_dataID);
    writer.writeString(QStringLiteral("name"), m_name);
    writer.writeString(QStringLiteral("urlString"), m_urlString);
    writer.writeInt32(QStringLiteral("urlType"), m_urlType);
}

// Takes urlType as it comes: no range check follows, so code that switches on it must expect
// unknown values.
void JsonURL::readFields(TransportReader& reader)
{
    m_itemID = reader.readUuid(QStringLiteral("itemID"));
    m_dataID = reader.readUuid(QStringLiteral("dataID"));
    m_name = reader.readString(QStringLiteral("name"));
    m_urlString = reader.readString(QStringLiteral("urlString"));
    m_urlType = reader.readInt32(QStringLiteral("urlType"));
}

// ---- JsonProfile

TransportLoader& JsonProfile::typeLoader()
{
    // As for JsonURL, the made class differs from the one that names the type: PalvekProfile
    // objects under JsonProfile's name and code.
    static JsonItemLoader<JsonProfile, PalvekProfile> loader;
    return loader;
}

JsonProfile::JsonProfile()
    : m_itemID(Guid::generate())
    , m_dataID(Guid::generate())
{
}

TransportLoader* JsonProfile::loader() const
{
    return &typeLoader();
}

void JsonProfile::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
    writer.writeUuid(QStringLiteral("itemID"), m_itemID);
    writer.writeUuid(QStringLiteral("dataID"), m_dataID);
    writer.writeString(QStringLiteral("name"), m_name);
    writer.writeString(QStringLiteral("title"), m_title);
    writer.writeString(QStringLiteral("role"), m_role);
    writer.writeString(QStringLiteral("address1"), m_address1);
    writer.writeString(QStringLiteral("address2"), m_address2);
    writer.writeString(QStringLiteral("phone"), m_phone);
    writer.writeString(QStringLiteral("email"), m_email);
    writer.writeString(QStringLiteral("website"), m_website);
    writer.writeString(QStringLiteral("orgName"), m_orgName);
    writer.writeString(QStringLiteral("orgUnit"), m_orgUnit);
    writer.writeString(QStringLiteral("imageName"), m_imageName);
    // The image travels inside the object as bytes, next to its name. It is written without an
    // empty check, unlike the responses of a list item.
    writer.writeByteArray(QStringLiteral("imageDataJPG"), m_imageDataJPG);
}

void JsonProfile::readFields(TransportReader& reader)
{
    m_itemID = reader.readUuid(QStringLiteral("itemID"));
    m_dataID = reader.readUuid(QStringLiteral("dataID"));
    m_name = reader.readString(QStringLiteral("name"));
    m_title = reader.readString(QStringLiteral("title"));
    m_role = reader.readString(QStringLiteral("role"));
    m_address1 = reader.readString(QStringLiteral("address1"));
    m_address2 = reader.readString(QStringLiteral("address2"));
    m_phone = reader.readString(QStringLiteral("phone"));
    m_email = reader.readString(QStringLiteral("email"));
    m_website = reader.readString(QStringLiteral("website"));
    m_orgName = reader.readString(QStringLiteral("orgName"));
    m_orgUnit = reader.readString(QStringLiteral("orgUnit"));
    m_imageName = reader.readString(QStringLiteral("imageName"));
    m_imageDataJPG = reader.readByteArray(QStringLiteral("imageDataJPG"));
}

// ---- JsonListResp

TransportLoader& JsonListResp::typeLoader()
{
    // Made is left at its default, so the loader creates JsonListResp itself.
    static JsonItemLoader<JsonListResp> loader;
    return loader;
}

TransportLoader* JsonListResp::loader() const
{
    return &typeLoader();
}

// A response has no ids of its own; it is saved as an element of its list item's responses.
void JsonListResp::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
    writer.writeString(QStringLiteral("respText"), m_respText);
    writer.writeString(QStringLiteral("respSubmittedBy"), m_respSubmittedBy);
    writer.writeUInt64(QStringLiteral("respTimestamp"), m_respTimestamp);
}

void JsonListResp::readFields(TransportReader& reader)
{
    m_respText = reader.readString(QStringLiteral("respText"));
    m_respSubmittedBy = reader.readString(QStringLiteral("respSubmittedBy"));
    m_respTimestamp = reader.readUInt64(QStringLiteral("respTimestamp"));
}

// ---- JsonListItem

TransportLoader& JsonListItem::typeLoader()
{
    static JsonItemLoader<JsonListItem> loader;
    return loader;
}

// The item owns its responses, so they must come from new and belong to no other holder.
JsonListItem::~JsonListItem()
{
    // Null entries, which readItemList stores for elements of a wrong type, may be deleted like
    // any other pointer.
    qDeleteAll(m_responses);
}

TransportLoader* JsonListItem::loader() const
{
    return &typeLoader();
}

void JsonListItem::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
    writer.writeString(QStringLiteral("itemText"), m_itemText);
    writer.writeString(QStringLiteral("itemSubmittedBy"), m_itemSubmittedBy);
    writer.writeString(QStringLiteral("itemCategory"), m_itemCategory);
    writer.writeBool(QStringLiteral("itemMeToo"), m_itemMeToo);
    writer.writeInt32(QStringLiteral("itemMeTooCnt"), m_itemMeTooCnt);
    writer.writeUInt64(QStringLiteral("itemTimestamp"), m_itemTimestamp);
    // No responses, no key. readFields asks for it all the same and then depends on
    // readObjectArray reporting no elements for a missing key.
    if (!m_responses.isEmpty())
        writeItemList(writer, QStringLiteral("responses"), m_responses);
}

void JsonListItem::readFields(TransportReader& reader)
{
    m_itemText = reader.readString(QStringLiteral("itemText"));
    m_itemSubmittedBy = reader.readString(QStringLiteral("itemSubmittedBy"));
    m_itemCategory = reader.readString(QStringLiteral("itemCategory"));
    m_itemMeToo = reader.readBool(QStringLiteral("itemMeToo"));
    m_itemMeTooCnt = reader.readInt32(QStringLiteral("itemMeTooCnt"));
    m_itemTimestamp = reader.readUInt64(QStringLiteral("itemTimestamp"));
    // readItemList appends, so readFields suits only a newly created object; a second call on the
    // same one would add the responses again. kTypeName names the holder in the log text, not the
    // expected element.
    readItemList(reader, QStringLiteral("responses"), kTypeName, m_responses);
}

// ---- JsonList

TransportLoader& JsonList::typeLoader()
{
    static JsonItemLoader<JsonList, PalvekList> loader;
    return loader;
}

// The ids generated here serve a list made in the program; for a loaded one they last only until
// readFields.
JsonList::JsonList()
    : m_itemID(Guid::generate())
    , m_dataID(Guid::generate())
{
}

JsonList::~JsonList()
{
    // Deleting the list takes the whole tree with it, as each item's destructor frees its own
    // responses in turn.
    qDeleteAll(m_listItems);
}

TransportLoader* JsonList::loader() const
{
    return &typeLoader();
}

void JsonList::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
    writer.writeUuid(QStringLiteral("itemID"), m_itemID);
    writer.writeUuid(QStringLiteral("dataID"), m_dataID);
    writer.writeString(QStringLiteral("name"), m_name);
    writer.writeString(QStringLiteral("instruction"), m_instruction);
    writer.writeString(QStringLiteral("itemLabel"), m_itemLabel);
    // The flags are independent keys and none is derived from another, so a further flag needs a
    // line here and one in readFields.
    writer.writeBool(QStringLiteral("allowAnonymous"), m_allowAnonymous);
    writer.writeBool(QStringLiteral("meTooPres"), m_meTooPres);
    writer.writeBool(QStringLiteral("meTooPart"), m_meTooPart);
    writer.writeBool(QStringLiteral("meTooCntPres"), m_meTooCntPres);
    writer.writeBool(QStringLiteral("meTooCntPart"), m_meTooCntPart);
    writer.writeBool(QStringLiteral("submittedByPres"), m_submittedByPres);
    writer.writeBool(QStringLiteral("submittedByPart"), m_submittedByPart);
    writer.writeBool(QStringLiteral("allowRespPres"), m_allowRespPres);
    writer.writeBool(QStringLiteral("allowRespPart"), m_allowRespPart);
    writer.writeBool(QStringLiteral("categoryPres"), m_categoryPres);
    writer.writeBool(QStringLiteral("categoryPart"), m_categoryPart);
    writer.writeBool(QStringLiteral("timePres"), m_timePres);
    writer.writeBool(QStringLiteral("timePart"), m_timePart);
    writer.writeBool(QStringLiteral("viewListPres"), m_viewListPres);
    writer.writeBool(QStringLiteral("viewListPart"), m_viewListPart);
    // The label goes out only together with categories. A list with a label but no categories is
    // therefore saved without it, and after loading the label is whatever readString gives for a
    // missing key.
    if (!m_categories.isEmpty()) {
        writer.writeString(QStringLiteral("categoryLabel"), m_categoryLabel);
        writer.writeStringList(QStringLiteral("categories"), m_categories);
    }
    if (!m_listItems.isEmpty())
        writeItemList(writer, QStringLiteral("listItems"), m_listItems);
}

void JsonList::readFields(TransportReader& reader)
{
    m_itemID = reader.readUuid(QStringLiteral("itemID"));
    m_dataID = reader.readUuid(QStringLiteral("dataID"));
    m_name = reader.readString(QStringLiteral("name"));
    m_instruction = reader.readString(QStringLiteral("instruction"));
    m_itemLabel = reader.readString(QStringLiteral("itemLabel"));
    m_allowAnonymous = reader.readBool(QStringLiteral("allowAnonymous"));
    m_meTooPres = reader.readBool(QStringLiteral("meTooPres"));
    m_meTooPart = reader.readBool(QStringLiteral("meTooPart"));
    m_meTooCntPres = reader.readBool(QStringLiteral("meTooCntPres"));
    m_meTooCntPart = reader.readBool(QStringLiteral("meTooCntPart"));
    m_submittedByPres = reader.readBool(QStringLiteral("submittedByPres"));
    m_submittedByPart = reader.readBool(QStringLiteral("submittedByPart"));
    m_allowRespPres = reader.readBool(QStringLiteral("allowRespPres"));
    m_allowRespPart = reader.readBool(QStringLiteral("allowRespPart"));
    m_categoryPres = reader.readBool(QStringLiteral("categoryPres"));
    m_categoryPart = reader.readBool(QStringLiteral("categoryPart"));
    m_timePres = reader.readBool(QStringLiteral("timePres"));
    m_timePart = reader.readBool(QStringLiteral("timePart"));
    m_viewListPres = reader.readBool(QStringLiteral("viewListPres"));
    m_viewListPart = reader.readBool(QStringLiteral("viewListPart"));
    // Both the label and the categories are read unconditionally, although write may have left
    // them out.
    m_categoryLabel = reader.readString(QStringLiteral("categoryLabel"));
    reader.readStringList(QStringLiteral("categories"), m_categories);
    // Elements that are not of the expected type arrive as null, so code walking the list must
    // test each pointer before using it.
    readItemList(reader, QStringLiteral("listItems"), kTypeName, m_listItems);
}

// ---- JsonTableHeader

TransportLoader& JsonTableHeader::typeLoader()
{
    static JsonItemLoader<JsonTableHeader> loader;
    return loader;
}

TransportLoader* JsonTableHeader::loader() const
{
    return &typeLoader();
}

void JsonTableHeader::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
    writer.writeInt32(QStringLiteral("headerType"), m_headerType);
    writer.writeInt32(QStringLiteral("headerId"), m_headerId);
    writer.writeString(QStringLiteral("headerText"), m_headerText);
    // Written even when empty, unlike the categories of a list.
    writer.writeStringList(QStringLiteral("choices"), m_choices);
}

// headerId is taken as stored and not compared with the ids of other headers.
void JsonTableHeader::readFields(TransportReader& reader)
{
    m_headerType = reader.readInt32(QStringLiteral("headerType"));
    m_headerId = reader.readInt32(QStringLiteral("headerId"));
    m_headerText = reader.readString(QStringLiteral("headerText"));
    reader.readStringList(QStringLiteral("choices"), m_choices);
}

// ---- JsonTableCell

TransportLoader& JsonTableCell::typeLoader()
{
    static JsonItemLoader<JsonTableCell> loader;
    return loader;
}

TransportLoader* JsonTableCell::loader() const
{
    return &typeLoader();
}

void JsonTableCell::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
    writer.writeInt32(QStringLiteral("headerId"), m_headerId);
    writer.writeInt32(QStringLiteral("pos"), m_pos);
    writer.writeString(QStringLiteral("text"), m_text);
    writer.writeString(QStringLiteral("by"), m_by);
    writer.writeString(QStringLiteral("link"), m_link);
    // The colour is stored as three separate numbers from 0 to 255, not as one packed value.
    writer.writeUInt8(QStringLiteral("red"), m_red);
    writer.writeUInt8(QStringLiteral("green"), m_green);
    writer.writeUInt8(QStringLiteral("blue"), m_blue);
    writer.writeInt32(QStringLiteral("fontSize"), m_fontSize);
}

void JsonTableCell::readFields(TransportReader& reader)
{
    // Cells and headers share this key name, but nothing here checks that the table has a header
    // with the same id.
    m_headerId = reader.readInt32(QStringLiteral("headerId"));
    m_pos = reader.readInt32(QStringLiteral("pos"));
    m_text = reader.readString(QStringLiteral("text"));
    m_by = reader.readString(QStringLiteral("by"));
    m_link = reader.readString(QStringLiteral("link"));
    m_red = reader.readUInt8(QStringLiteral("red"));
    m_green = reader.readUInt8(QStringLiteral("green"));
    m_blue = reader.readUInt8(QStringLiteral("blue"));
    m_fontSize = reader.readInt32(QStringLiteral("fontSize"));
}

// ---- JsonTable

TransportLoader& JsonTable::typeLoader()
{
    // A loaded table is a PalvekTable; its headers and cells have loaders of their own that create
    // the plain types.
    static JsonItemLoader<JsonTable, PalvekTable> loader;
    return loader;
}

JsonTable::JsonTable()
    : m_itemID(Guid::generate())
    , m_dataID(Guid::generate())
{
}

// Headers and cells belong to the table. One that is handed to another owner must first leave
// these lists, or it is deleted twice.
JsonTable::~JsonTable()
{
    qDeleteAll(m_headers);
    qDeleteAll(m_tableCells);
}

TransportLoader* JsonTable::loader() const
{
    return &typeLoader();
}

void JsonTable::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
    writer.writeUuid(QStringLiteral("itemID"), m_itemID);
    writer.writeUuid(QStringLiteral("dataID"), m_dataID);
    writer.writeString(QStringLiteral("name"), m_name);
    writer.writeUInt8(QStringLiteral("direction"), m_direction);
    writer.writeInt32(QStringLiteral("maxSize"), m_maxSize);
    writer.writeInt32(QStringLiteral("nextId"), m_nextId);
    // Both lists are written without an empty check, so a table with no headers or cells still has
    // both keys, each with an empty array.
    writeItemList(writer, QStringLiteral("headers"), m_headers);
    writeItemList(writer, QStringLiteral("tableCells"), m_tableCells);
}

void JsonTable::readFields(TransportReader& reader)
{
    m_itemID = reader.readUuid(QStringLiteral("itemID"));
    m_dataID = reader.readUuid(QStringLiteral("dataID"));
    m_name = reader.readString(QStringLiteral("name"));
    m_direction = reader.readUInt8(QStringLiteral("direction"));
    m_maxSize = reader.readInt32(QStringLiteral("maxSize"));
    m_nextId = reader.readInt32(QStringLiteral("nextId"));
    // Headers are read before cells, but neither step uses the other's result.
    readItemList(reader, QStringLiteral("headers"), kTypeName, m_headers);
    readItemList(reader, QStringLiteral("tableCells"), kTypeName, m_tableCells);
}

// ---- JsonDirectory

TransportLoader& JsonDirectory::typeLoader()
{
    static JsonItemLoader<JsonDirectory> loader;
    return loader;
}

TransportLoader* JsonDirectory::loader() const
{
    return &typeLoader();
}

void JsonDirectory::write(TransportWriter& writer) const
{
    writer.writeInt32(QStringLiteral("version"), kTransportableVersion);
    // A directory is saved by its name and file names alone; it has no ids to write.
    writer.writeString(QStringLiteral("name"), m_name);
    if (!m_fileList.isEmpty())
        writer.writeStringList(QStringLiteral("fileList"), m_fileList);
}

void JsonDirectory::readFields(TransportReader& reader)
{
    m_name = reader.readString(QStringLiteral("name"));
    // Relies on readStringList accepting a missing key, since a directory without files is saved
    // without one.
    reader.readStringList(QStringLiteral("fileList"), m_fileList);
}
