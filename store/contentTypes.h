#pragma once
// The type codes of the room's content records, each named once: the type of a content item (DBItem),
// of a data block (DBData) and of a sub-item (DBSubItem). The records carry the codes as 16-bit numbers
// and pass on every code unchanged; whoever gives a code a meaning names it here. A header of its own,
// so that the code's users need not pull in the protocol or the cache.
#include <cstdint>

// What a content item is, and so which view shows it and what the tree offers for it.
enum ContentItemType : uint16_t {
    ItemTypeVideoMessage = 0, // shown in a window of its own, only for the user who chose it
    ItemTypeImage = 2, // a picture, shown on the whiteboard
    ItemTypeUploadedFile = 3,
    ItemTypeWhiteboard = 4,
    ItemTypeFolder = 5,
    ItemTypeNoContentKind = 6, // the type of a new record, and of the empty item: nothing on the stage
    ItemTypeNotes = 8, // shared notes
    ItemTypeHandoutsFolder = 10, // a folder shared with the participants
    ItemTypeTextDocument = 11,
    ItemTypeCentreTimer = 12,
    ItemTypeCentreSurvey = 13,
    ItemTypeLeftTimer = 14,
    ItemTypeLeftSurvey = 15,
    // Web links: the properties dialog makes 18 and 19, files bring 20 and 21 as well; 19 and 21 are the
    // web tours.
    ItemTypeWebLink = 18,
    ItemTypeWebTour = 19,
    ItemTypeWebLinkFromFile = 20,
    ItemTypeWebTourFromFile = 21,
    ItemTypeBusinessCard = 22, // made in the client
    ItemTypeListedDocument = 23,
    ItemTypeTable = 24, // made in the client
    ItemTypeImportedWebLink = 25,
    ItemTypeImportedBusinessCard = 26,
    ItemTypeImportedList = 27,
    ItemTypeImportedTable = 28,
    ItemTypeTaskList = 29,
    ItemTypeHostedVideo = 31,

    // Records that never become rows. The two record kinds are known by their numbers only: they open no
    // view and, at sort index 0, take no place among their siblings. The others repeat sub-item kinds.
    ItemTypeRecordOne = 1,
    ItemTypeRecordNine = 9,
    ItemTypeAnnotationRecord = 7,
    ItemTypeBoardRecord = 16,
    ItemTypeProcessingStatusRecord = 17,
    ItemTypeTaskStepRecord = 30,
};

// What a data block holds. As a rule a block has the type of the item that owns it; these are the
// codes whose blocks are read or written apart from their item's.
enum ContentDataType : uint16_t {
    // A picture: an image item's, one placed on a whiteboard or in a task step. Whiteboard blocks are asked
    // for as pictures too, and the two types pass for each other.
    DataTypeImage = ItemTypeImage,
    DataTypeFile = ItemTypeUploadedFile, // a file's bytes, also those of an imported card, list or table
    DataTypeWhiteboard = ItemTypeWhiteboard, // also the empty block the cache hands out for no data id
    DataTypeNotes = ItemTypeNotes,
    DataTypeHostedVideo = ItemTypeHostedVideo, // never kept on disk
};

// What a sub-item of an item is.
enum ContentSubItemType : uint16_t {
    SubItemTypeThumbnail = 2, // a picture of the item; kept in the item's own cache file
    SubItemTypeAnnotation = 7, // a whiteboard annotation; it owns the data block its data id names
    SubItemTypeBoardRecord = 16, // the whiteboard's order of annotations
    SubItemTypeProcessingStatus = 17, // how far the room's conversion of the item has come
    SubItemTypeTaskStep = 30, // one step of a task list
};
