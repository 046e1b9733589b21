/*
 * Holds the in-memory form of items that travel as JSON envelopes, each a type name beside a
 * content object. On export the writer takes the name from an item's loader() and calls write()
 * inside the open content object; on import the reader finds a loader by that name and has it
 * build the item. Lists and tables own further items, which nest as envelopes of their own. The
 * web link, card, list and table also turn into a content-tree record through toDBItem().
 */
#pragma once
// Structured items carried through ".json" exports and imports: web link, business card, list with its
// entries and responses, table with its columns and cells, directory listing.
#include "base/guid.h"
#include "store/contentTypes.h"
#include "store/transportable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class DBItem;
class DBData;

template<class Item, class Made> class JsonItemLoader;

class JsonURL : public Transportable {
public:
    // The reader's alias table maps a file's "Url.ContentType.Palvek" to exactly this text, so the
    // two must change together.
    static constexpr const char* kTypeName = "URL.ContentType.Palvek";
    static constexpr quint16 kTypeCode = ItemTypeImportedWebLink;
    static TransportLoader& typeLoader();

    JsonURL();
    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;
    // Item type 18 to 21 by the link kind; the data block becomes an OP_URL_ITEM message.
    void toDBItem(DBItem& item, DBData& data) const;

    Guid m_itemID;
    // toDBItem() copies this into both the item and the data block, which ties the two records
    // together.
    Guid m_dataID;
    QString m_name;
    QString m_urlString;
    // Index into the four link types: 2 picks ItemTypeWebLinkFromFile. Outside 0 to 3, toDBItem()
    // leaves item.type as the caller set it; that covers -2147483648, which JsonReader::readInt32
    // returns for a missing number.
    qint32 m_urlType = 0;

private:
    template<class, class> friend class JsonItemLoader;
    // The reader calls the loader with the content object on top of its stack, so named reads made
    // from there look in the content, not in the envelope around it.
    void readFields(TransportReader& reader);
};

// Adds nothing, so it exports under the same type name and converts the same way as its base.
class PalvekURL : public JsonURL { };

class JsonProfile : public Transportable {
public:
    static constexpr const char* kTypeName = "Profile.ContentType.Palvek";
    static constexpr quint16 kTypeCode = ItemTypeImportedBusinessCard;
    static TransportLoader& typeLoader();

    JsonProfile();
    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;
    // Identity and name only; the data block's bytes stay as they are.
    void toDBItem(DBItem& item, DBData& data) const;

    Guid m_itemID;
    Guid m_dataID;
    QString m_name;
    // Fields from here down stay out of both records. toDBItem() sets no item.dataSize either,
    // unlike the web link's, which builds its own block.
    QString m_title;
    QString m_role;
    QString m_address1;
    QString m_address2;
    QString m_phone;
    QString m_email;
    QString m_website;
    QString m_orgName;
    QString m_orgUnit;
    QString m_imageName;
    QByteArray m_imageDataJPG;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
};

class PalvekProfile : public JsonProfile { };

class JsonListResp : public Transportable {
public:
    static constexpr const char* kTypeName = "ListResp.ContentType.Palvek";
    static constexpr quint16 kTypeCode = 0x401B;
    static TransportLoader& typeLoader();

    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;

    QString m_respText;
    QString m_respSubmittedBy;
    // JsonReader::readUInt64 gives 18446744073709551615, not 0, when the member is missing or not
    // a number.
    quint64 m_respTimestamp = 0;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
};

// Owns its responses; entries may be null after a read.
class JsonListItem : public Transportable {
public:
    static constexpr const char* kTypeName = "ListItem.ContentType.Palvek";
    static constexpr quint16 kTypeCode = 0x6017;
    static TransportLoader& typeLoader();

    JsonListItem() = default;
    // A copy would hold the same response pointers, and both destructors would then delete them.
    JsonListItem(const JsonListItem&) = delete;
    JsonListItem& operator=(const JsonListItem&) = delete;
    ~JsonListItem() override;
    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;

    QString m_itemText;
    QString m_itemSubmittedBy;
    QString m_itemCategory;
    bool m_itemMeToo = false;
    qint32 m_itemMeTooCnt = 0;
    quint64 m_itemTimestamp = 0;
    // JsonReader::readObjectArray keeps a null pointer for an element that is null or of an
    // unknown type, so positions match the file: three elements with an unknown second one give
    // three pointers, the middle one null.
    QList<JsonListResp*> m_responses;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
};

// Owns its entries; entries may be null after a read. "Pres" flags are for presenters, "Part" for
// participants.
class JsonList : public Transportable {
public:
    static constexpr const char* kTypeName = "List.ContentType.Palvek";
    static constexpr quint16 kTypeCode = ItemTypeImportedList;
    static TransportLoader& typeLoader();

    JsonList();
    JsonList(const JsonList&) = delete;
    JsonList& operator=(const JsonList&) = delete;
    ~JsonList() override;
    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;
    // Identity and name only; the data block's bytes stay as they are.
    void toDBItem(DBItem& item, DBData& data) const;

    Guid m_itemID;
    Guid m_dataID;
    QString m_name;
    QString m_instruction;
    QString m_itemLabel;
    bool m_allowAnonymous = false;
    // JsonReader::readBool returns false for a missing member, so a default of true holds for a
    // newly made list, not for a flag read that way.
    bool m_meTooPres = true;
    bool m_meTooPart = true;
    bool m_meTooCntPres = true;
    bool m_meTooCntPart = false;
    bool m_submittedByPres = true;
    bool m_submittedByPart = false;
    bool m_allowRespPres = true;
    bool m_allowRespPart = false;
    bool m_categoryPres = false;
    bool m_categoryPart = false;
    bool m_timePres = true;
    bool m_timePart = false;
    bool m_viewListPres = true;
    bool m_viewListPart = false;
    QString m_categoryLabel;
    QStringList m_categories;
    // QList does not delete the pointers it drops, so code that takes an entry out must delete it
    // or pass on its ownership.
    QList<JsonListItem*> m_listItems;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
};

class PalvekList : public JsonList { };

class JsonTableHeader : public Transportable {
public:
    static constexpr const char* kTypeName = "TableHeader.ContentType.Palvek";
    static constexpr quint16 kTypeCode = 0x401C;
    static TransportLoader& typeLoader();

    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;

    qint32 m_headerType = 0;
    qint32 m_headerId = 0;
    QString m_headerText;
    QStringList m_choices;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
};

class JsonTableCell : public Transportable {
public:
    static constexpr const char* kTypeName = "TableCell.ContentType.Palvek";
    static constexpr quint16 kTypeCode = 0x601C;
    static TransportLoader& typeLoader();

    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;

    qint32 m_headerId = 0;
    qint32 m_pos = 0;
    QString m_text;
    QString m_by;
    QString m_link;
    // JsonReader::readUInt8 turns a missing colour part into 255, as its fallback of -1 is
    // narrowed to a byte; the 0 here holds only until such a read.
    quint8 m_red = 0;
    quint8 m_green = 0;
    quint8 m_blue = 0;
    qint32 m_fontSize = 0;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
};

// Owns its columns and cells; entries may be null after a read.
class JsonTable : public Transportable {
public:
    static constexpr const char* kTypeName = "Table.ContentType.Palvek";
    static constexpr quint16 kTypeCode = ItemTypeImportedTable;
    static TransportLoader& typeLoader();

    JsonTable();
    JsonTable(const JsonTable&) = delete;
    JsonTable& operator=(const JsonTable&) = delete;
    ~JsonTable() override;
    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;
    // Identity and name only; the data block's bytes stay as they are.
    void toDBItem(DBItem& item, DBData& data) const;

    Guid m_itemID;
    Guid m_dataID;
    QString m_name;
    quint8 m_direction = 0;
    qint32 m_maxSize = 0;
    qint32 m_nextId = 0;
    QList<JsonTableHeader*> m_headers;
    QList<JsonTableCell*> m_tableCells;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
};

class PalvekTable : public JsonTable { };

// The order of the files of a folder being imported.
class JsonDirectory : public Transportable {
public:
    static constexpr const char* kTypeName = "Directory.ContentType.Palvek";
    static constexpr quint16 kTypeCode = 0xBAD;
    static TransportLoader& typeLoader();

    TransportLoader* loader() const override;
    void write(TransportWriter& writer) const override;

    QString m_name;
    // JsonReader::readStringList overwrites by index and appends past the end, so reading two
    // names into a list of three leaves the third old one in place.
    QStringList m_fileList;

private:
    template<class, class> friend class JsonItemLoader;
    void readFields(TransportReader& reader);
};
