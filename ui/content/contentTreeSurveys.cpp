// The content tree's side of surveys: the properties dialog it remembers, creating a survey and saving
// an edited one, which the view showing it takes at once.
#include "base/log.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/jsonCollabItems.h"
#include "store/permissionIds.h"
#include "ui/content/collabItemStore.h"
#include "ui/content/contentTree.h"
#include "ui/content/surveyProperties.h"
#include "ui/content/surveyView.h"
#include "ui/models/roomModel.h"

SurveyProperties* ContentTree::surveyDialog() const
{
    return m_surveyDialog;
}

// Either view may be null: updateSurveyItem and renameContent test each pointer before using it.
void ContentTree::setSurveyViews(SurveyView* centre, SurveyView* left)
{
    m_centerSurveyView = centre;
    m_leftSurveyView = left;
}

// Makes the new dialog the remembered one. An earlier dialog is not closed here, so its done
// signal can still arrive afterwards.
SurveyProperties* ContentTree::openNewSurvey(const Guid& parentFolder, quint16 sortIndex, int32_t displayArea)
{
    m_surveyDialog = new SurveyProperties(parentFolder, sortIndex, displayArea, this, window());
    connect(m_surveyDialog, &SurveyProperties::done, this, &ContentTree::onSurveyPropertiesClosed);
    return m_surveyDialog;
}

// Returns null when the room doesn't have the item, and the remembered dialog then stays as it
// was, because the lookup comes before openNewSurvey.
SurveyProperties* ContentTree::openSurveyProperties(const Guid& itemId)
{
    DBItem item;
    item.itemID = itemId;
    if (!m_room->getItem(item))
        return nullptr;
    SurveyItem area;
    area.fromDBItem(item);
    SurveyProperties* dialog = openNewSurvey(item.parentID, item.sortIdx, area.displayArea);
    loadCollabDialog(m_room, dialog, item);
    return dialog;
}

// Reached through itemDataArrived for each arriving block. The dialog's own item and data IDs go
// along so that the block can be matched to what it is waiting for.
void ContentTree::surveyDataArrived(const DBData& data)
{
    if (m_surveyDialog)
        loadPendingCollabDialog(
            m_room, m_surveyDialog.data(), m_surveyDialog->survey().itemID, m_surveyDialog->survey().dataID, data);
}

void ContentTree::createSurveyItem(const Guid& parentFolder, quint16 sortIndex, SurveyItem& survey)
{
    // Tested directly, not through mayModifyContent, so that the dialog is forgotten before the
    // refusal message is created; mayModifyContent is then called just for that message.
    if (!m_room->hasPermission(RoomPermission::ModifyContent)) {
        m_surveyDialog = nullptr;
        mayModifyContent();
        return;
    }
    startFolderCheck(parentFolder);
    storeNewCollabItem(m_room, parentFolder, sortIndex, survey, ItemTypeCentreSurvey, ItemTypeLeftSurvey);
    m_surveyDialog = nullptr;
}

void ContentTree::updateSurveyItem(const SurveyItem& survey)
{
    if (!m_room->hasPermission(RoomPermission::ModifyContent)) {
        m_surveyDialog = nullptr;
        mayModifyContent();
        return;
    }
    // Kept in a named local because both the DBData and the view call below use raw pointers into
    // its bytes.
    const QByteArray blob = survey.toDataBlob();
    // Any area other than kLeftArea is stored as a centre survey.
    const DBData data(survey.dataID,
        survey.displayArea == SurveyItem::kLeftArea ? ItemTypeLeftSurvey : ItemTypeCentreSurvey, blob.constData(),
        blob.size());
    m_room->modifyItemData(survey.itemID, data);
    // Views are matched by item ID and not by display area, so both are refreshed if both show
    // this survey.
    for (SurveyView* view : { m_centerSurveyView.data(), m_leftSurveyView.data() })
        if (view && view->survey().itemID == survey.itemID)
            view->applyProperties(survey, blob.size(), reinterpret_cast<const uint8_t*>(blob.constData()));
    m_surveyDialog = nullptr;
}

void ContentTree::onSurveyPropertiesClosed()
{
    // An older dialog closing late must not make the tree forget a newer one.
    if (sender() == m_surveyDialog.data())
        m_surveyDialog = nullptr;
}
