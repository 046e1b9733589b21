/*
 * Builds the link form, fills it from a stored item and hands the result to the content tree on
 * OK. The constructor leaves a form for a new link, with all three launch choices open; loadItem
 * or loadItemPending then turns it into an editor for an existing one. m_item holds the stored
 * state: hasChanges compares the fields with it, and onOk copies the fields into it before the
 * tree receives it.
 */
#include "ui/content/urlProperties.h"

#include "base/globals.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "ui/content/contentTree.h"
#include "ui/content/propertiesDialogParts.h"
#include "ui/foundation/vDialog.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

UrlProperties::UrlProperties(const Guid& parentFolder, int position, ContentTree* tree, QWidget* parent)
    : PropertiesDialog(parent, tr("Url"), tr("Save changes?"), true)
    , m_tree(tree)
    , m_parentFolder(parentFolder)
    , m_position(position)
{
    setDeleteOnClose();
    setTitle(tr("URL"));
    setWindowTitle(tr("URL"));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Name"), mainWidget()));
    m_nameEdit = new QLineEdit(mainWidget());
    m_nameEdit->setAccessibleName(tr("Name"));
    // QLineEdit applies this limit to text set by code as well as to typing, so a loaded name is
    // held to it too.
    m_nameEdit->setMaxLength(kNameChars);
    nameRow->addWidget(m_nameEdit, 1);

    auto* addressColumn = new QVBoxLayout;
    addressColumn->setSpacing(5);
    addressColumn->addWidget(new QLabel(tr("URL"), mainWidget()));
    m_addressEdit = new QLineEdit(mainWidget());
    m_addressEdit->setAccessibleName(tr("URL"));
    addressColumn->addWidget(m_addressEdit);

    auto* navigation = new QGroupBox(tr("Navigation controls"), mainWidget());
    auto* choices = new QVBoxLayout(navigation);
    choices->setSpacing(5);
    // The three buttons exclude each other because they share navigation as their parent; one with
    // another parent would drop out of the group.
    m_noLaunchButton = new QRadioButton(tr("Do not auto launch"), navigation);
    m_launchForAllButton = new QRadioButton(tr("Auto launch for all"), navigation);
    m_webTourButton = new QRadioButton(tr("Auto launch web tour"), navigation);
    for (QRadioButton* button : { m_noLaunchButton, m_launchForAllButton, m_webTourButton })
        choices->addWidget(button);
    m_noLaunchButton->setChecked(true);

    QHBoxLayout* buttons
        = propertiesdialog::okCancelRow(this, mainWidget(), tr("OK"), tr("Cancel"), m_okButton, m_cancelButton);

    auto* column = new QVBoxLayout(mainWidget());
    column->setSpacing(5);
    column->addLayout(nameRow);
    column->addLayout(addressColumn);
    column->addWidget(navigation);
    column->addStretch();
    column->addLayout(buttons);
    adjustSize();
    showRaiseActivate(true);
}

UrlProperties::~UrlProperties() = default;

void UrlProperties::showChoice(int type, bool checkLaunch)
{
    // The distance of type from ItemTypeWebLink is the mode, so a plain web link gives mode 0.
    const bool launching = !UrlItem::isWebTourMode(type - ItemTypeWebLink);
    m_noLaunchButton->setVisible(launching);
    m_launchForAllButton->setVisible(launching);
    m_noLaunchButton->setEnabled(launching);
    m_launchForAllButton->setEnabled(launching);
    m_webTourButton->setVisible(!launching);
    // Disabled in both cases: for an existing link this button only displays the kind, and its
    // checked state still steers onOk.
    m_webTourButton->setEnabled(false);
    if (launching) {
        // Unchecking a radio button of an exclusive group takes the group's exclusivity off for a moment.
        m_webTourButton->setAutoExclusive(false);
        m_webTourButton->setChecked(false);
        m_webTourButton->setAutoExclusive(true);
        // With checkLaunch false the flag stays unread, because loadItemPending calls this before
        // the data block has come.
        if (checkLaunch)
            (m_item.doNotAutoLaunch ? m_noLaunchButton : m_launchForAllButton)->setChecked(true);
    } else {
        m_webTourButton->setChecked(true);
    }
}

void UrlProperties::loadItem(const DBItem& item, const DBData& data)
{
    // Loading comes first, since showChoice reads doNotAutoLaunch from m_item.
    m_item.load(item, data);
    m_nameEdit->setText(m_item.name);
    m_addressEdit->setText(m_item.urlString);
    showChoice(item.type, true);
    m_nameEdit->setEnabled(true);
    m_addressEdit->setEnabled(true);
    setPending(false);
    // showChoice may have hidden buttons, so the size is worked out again.
    adjustSize();
}

void UrlProperties::loadItemPending(const DBItem& item)
{
    m_item.fromDBItem(item);
    // The pending state keeps onOk from storing the emptied fields over the link.
    setPending(true);
    m_nameEdit->clear();
    m_addressEdit->clear();
    m_nameEdit->setEnabled(false);
    m_addressEdit->setEnabled(false);
    showChoice(item.type, false);
}

void UrlProperties::setItemName(const QString& name)
{
    // Stored name and field change together, so the rename does not count as an unsaved edit. A
    // name being typed at that moment is replaced.
    m_item.name = name;
    m_nameEdit->setText(name);
}

bool UrlProperties::hasChanges() const
{
    // Outer spaces are no change: " News " equals a stored "News". For a link with doNotAutoLaunch
    // set, choosing to launch for all gives false against true, which is a change.
    return m_nameEdit->text().trimmed() != m_item.name || m_addressEdit->text().trimmed() != m_item.urlString
        || m_noLaunchButton->isChecked() != m_item.doNotAutoLaunch;
}

void UrlProperties::onOk()
{
    if (!isPending()) {
        const QString name = nameOrDefault(m_nameEdit->text(), tr("URL "), m_today());
        m_item.urlString = m_addressEdit->text().trimmed();
        if (m_noLaunchButton->isChecked()) {
            m_item.doNotAutoLaunch = true;
            m_item.itemType = ItemTypeWebLink;
        } else if (m_launchForAllButton->isChecked()) {
            m_item.doNotAutoLaunch = false;
            m_item.itemType = ItemTypeWebLink;
        } else {
            // Reached when neither launch button is checked. For a loaded web tour showChoice has
            // checked the tour button, so its type is kept.
            m_item.doNotAutoLaunch = false;
            m_item.itemType = ItemTypeWebTour;
        }
        // The result picks between updating and creating. Without a tree neither happens and the
        // dialog just closes.
        const bool existing = takeName(m_tree, m_item.itemID, m_item.name, name);
        if (m_tree && existing)
            m_tree->updateUrlItem(m_item);
        else if (m_tree)
            m_tree->createUrlItem(m_parentFolder, quint16(m_position), m_item);
    }
    closeOnPurpose();
}
