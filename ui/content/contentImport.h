#pragma once
// What the room window needs of the room's content tree to bring local files into the room's content:
// the tree imports them under a parent item (a null id: the root) at a sort index, with the conversion
// choice of the room's options. The content tree implements it. GUI thread only.
#include "base/guid.h"

#include <QStringList>

class ContentImporter {
public:
    virtual ~ContentImporter() = default;
    virtual void importFiles(const QStringList& paths, const Guid& parent, int sortIndex) = 0;
};
