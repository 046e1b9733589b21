// The room window's part of uploads: files dropped on the carousel, and the upload that ends with the
// room link.
#include "base/userPrefs.h"
#include "ui/content/contentTree.h"
#include "ui/room/contentCoverFlow.h"
#include "ui/room/roomWidget.h"

void RoomWidget::connectUploads()
{
    if (m_contentCoverFlow)
        connect(m_contentCoverFlow, &CoverFlow::coverFlowFileDrop, this, &RoomWidget::onCoverFlowFileDrop);
}

void RoomWidget::onCoverFlowFileDrop(const QStringList& paths, quint16 sortIndex)
{
    ContentTree* tree = m_contentTreeView;
    if (!tree)
        return;
    const Guid folder = ContentTree::currentParentFolder(tree);
    UserPrefs prefs;
    prefs.load();
    if (tree->needsConversion(paths) && prefs.askToConvertContent)
        tree->showConversionPrompt(paths, folder, sortIndex, true);
    else
        tree->importFiles(paths, folder, sortIndex);
}
