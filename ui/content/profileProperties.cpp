/*
 * Builds and runs the business card dialog: role heading, name, contact details, organization and
 * picture of one profile item. Typed text stays in the edits until onOk copies it into m_card,
 * while a picked or cleared picture goes into m_card at once and is flagged there. An existing
 * card arrives through loadItem, or first through loadItemPending, which locks the form until its
 * data follows. onOk hands the finished card to the content tree, and closeEvent asks about
 * unsaved changes unless onOk or onCancel has already set m_closing.
 */
#include "ui/content/profileProperties.h"

#include "base/globals.h"
#include "store/dbItem.h"
#include "ui/content/contentTree.h"
#include "ui/foundation/vDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The captions are separate labels not tied to their edits, so the accessible name is what tells a
// screen reader which field has the focus.
QLineEdit* field(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setAccessibleName(name);
    return edit;
}

QLabel* caption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// The form is complete and shown when the constructor returns, with empty fields; loadItem or
// loadItemPending come later and work on the open dialog.
ProfileProperties::ProfileProperties(const Guid& parentFolder, int position, ContentTree* tree, QWidget* parent)
    : BaseDialog(parent)
    , m_tree(tree)
    , m_parentFolder(parentFolder)
    , m_position(position)
{
    setDeleteOnClose();
    setTitle(tr("Business card"));
    setWindowTitle(tr("Business card"));
    QWidget* main = mainWidget();

    m_headingEdit = field(main, tr("Heading"));
    m_instructorBox = new QCheckBox(tr("Instructor"), main);
    m_instructorBox->setAccessibleName(tr("Instructor"));
    m_presenterBox = new QCheckBox(tr("Presenter"), main);
    m_presenterBox->setAccessibleName(tr("Presenter"));
    // Each slot has two overloads, so the one taking the state must be picked explicitly.
    // setChecked fires these too, not just a click, so loadItem passes through the same slots.
    connect(m_instructorBox, &QCheckBox::toggled, this, qOverload<bool>(&ProfileProperties::onInstructor));
    connect(m_presenterBox, &QCheckBox::toggled, this, qOverload<bool>(&ProfileProperties::onPresenter));
    m_nameEdit = field(main, tr("Name"));
    m_nameEdit->setMaxLength(kNameChars);
    m_titleEdit = field(main, tr("Title"));
    m_pictureLabel = new QLabel(tr("Image"), main);
    // The label has the size of a card picture from the start, so the layout does not shift when a
    // picture replaces the word.
    m_pictureLabel->setFixedSize(ProfileItem::kPictureWidth, ProfileItem::kPictureHeight);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_browseButton = new QPushButton(tr("Browse"), main);
    m_browseButton->setAccessibleName(tr("Browse for image"));
    m_clearButton = new QPushButton(tr("Clear"), main);
    m_clearButton->setAccessibleName(tr("Clear image"));
    // There is nothing to clear yet; loadItem and onFileSelected enable the button once a picture
    // is there.
    m_clearButton->setEnabled(false);
    connect(m_browseButton, &QPushButton::clicked, this, &ProfileProperties::onBrowse);
    connect(m_clearButton, &QPushButton::clicked, this, &ProfileProperties::onClearImage);
    m_phoneEdit = field(main, tr("Telephone"));
    m_emailEdit = field(main, tr("Email"));
    m_websiteEdit = field(main, tr("Web page"));
    m_address1Edit = field(main, tr("Address line 1"));
    m_address2Edit = field(main, tr("Address line 2"));
    m_orgNameEdit = field(main, tr("Organization name"));
    m_orgUnitEdit = field(main, tr("Organization unit"));
    // Holds the picture's file name between loading or browsing and onOk, but is never shown or
    // laid out.
    m_imageNameEdit = new QLineEdit(main);
    m_imageNameEdit->hide();

    auto* grid = new QGridLayout;
    // Puts the caption in column 0 and all widgets of the row into one line in column 1. Line
    // edits get stretch 1 and everything else 0, so in row 0 the heading edit takes the spare
    // width while the two check boxes keep theirs. A null caption leaves column 0 empty, as for
    // the second address line.
    const auto row = [grid](int at, QWidget* left, std::initializer_list<QWidget*> right, bool stretchAfterFirst) {
        if (left)
            grid->addWidget(left, at, 0);
        auto* line = new QHBoxLayout;
        bool first = true;
        for (QWidget* w : right) {
            line->addWidget(w, w->inherits("QLineEdit") ? 1 : 0);
            if (first && stretchAfterFirst)
                line->addStretch();
            first = false;
        }
        grid->addLayout(line, at, 1);
    };
    row(0, caption(main, tr("Heading")), { m_headingEdit, m_instructorBox, m_presenterBox }, false);
    row(1, caption(main, tr("Name")), { m_nameEdit, new QLabel(tr("Title"), main), m_titleEdit }, true);
    grid->addWidget(m_pictureLabel, 2, 0, Qt::AlignRight);
    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->setContentsMargins(0, 2, 0, 2);
    pictureColumn->addStretch();
    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->setSpacing(4);
    pictureButtons->addWidget(m_browseButton);
    pictureButtons->addWidget(m_clearButton);
    pictureButtons->addStretch();
    pictureColumn->addLayout(pictureButtons);
    auto* sizeNote = new QLabel(tr("(Image display size: 60 x 80)"), main);
    sizeNote->setProperty("textType", QStringLiteral("small"));
    pictureColumn->addWidget(sizeNote);
    grid->addLayout(pictureColumn, 2, 1);
    row(3, caption(main, tr("Telephone")), { m_phoneEdit, new QLabel(tr("Email"), main), m_emailEdit }, false);
    row(4, caption(main, tr("Web page")), { m_websiteEdit }, false);
    row(5, caption(main, tr("Address")), { m_address1Edit }, false);
    row(6, nullptr, { m_address2Edit }, false);
    grid->addWidget(caption(main, tr("Organization")), 7, 0);
    row(8, caption(main, tr("Name")), { m_orgNameEdit, new QLabel(tr("Unit"), main), m_orgUnitEdit }, false);

    m_okButton = new QPushButton(tr("OK"), main);
    m_cancelButton = new QPushButton(tr("Cancel"), main);
    m_cancelButton->setProperty("style", QStringLiteral("dark"));
    connect(m_okButton, &QPushButton::clicked, this, &ProfileProperties::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &ProfileProperties::onCancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();

    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(grid);
    column->addSpacing(10);
    column->addLayout(buttons);
    adjustSize();
    showRaiseActivate(true);
}

ProfileProperties::~ProfileProperties() = default;

QList<QLineEdit*> ProfileProperties::textFields() const
{
    return { m_headingEdit, m_nameEdit, m_titleEdit, m_phoneEdit, m_emailEdit, m_websiteEdit, m_address1Edit,
        m_address2Edit, m_orgNameEdit, m_orgUnitEdit, m_imageNameEdit };
}

// The clear button is left out because its state depends on there being a picture. OK and Cancel
// stay usable, so a dialog still waiting for its data can be closed.
void ProfileProperties::setFieldsEnabled(bool on)
{
    for (QLineEdit* edit : textFields())
        edit->setEnabled(on);
    m_browseButton->setEnabled(on);
    m_instructorBox->setEnabled(on);
    m_presenterBox->setEnabled(on);
}

void ProfileProperties::loadItem(const DBItem& item, const DBData& data)
{
    m_card.load(item, data);
    m_headingEdit->setText(m_card.m_role);
    // The role is compared with the translated words. Any other role, say "Host", ticks neither
    // box and stands in the heading alone. Ticking a box runs its slot, which writes the same word
    // into the heading again.
    if (m_card.m_role == tr("Instructor"))
        m_instructorBox->setChecked(true);
    else if (m_card.m_role == tr("Presenter"))
        m_presenterBox->setChecked(true);
    m_nameEdit->setText(m_card.m_name);
    m_titleEdit->setText(m_card.m_title);
    m_phoneEdit->setText(m_card.m_phone);
    m_emailEdit->setText(m_card.m_email);
    m_websiteEdit->setText(m_card.m_website);
    m_address1Edit->setText(m_card.m_address1);
    m_address2Edit->setText(m_card.m_address2);
    m_orgNameEdit->setText(m_card.m_orgName);
    m_orgUnitEdit->setText(m_card.m_orgUnit);
    m_imageNameEdit->setText(m_card.m_imageName);
    if (!m_card.m_imageDataJPG.isEmpty()) {
        m_pictureLabel->setPixmap(QPixmap::fromImage(m_card.picture));
        m_clearButton->setEnabled(true);
    }
    // Undoes the lock of loadItemPending; from here on onOk saves and closeEvent asks about
    // changes.
    setFieldsEnabled(true);
    m_pending = false;
}

// Only the item is known yet, not its data. While m_pending is set onOk stores nothing and
// closeEvent does not ask, so the empty fields cannot overwrite the card.
void ProfileProperties::loadItemPending(const DBItem& item)
{
    m_card.fromDBItem(item);
    m_pending = true;
    setFieldsEnabled(false);
}

void ProfileProperties::onInstructor()
{
    onInstructor(m_instructorBox->isChecked());
}

// Ticking one box unticks the other, whose slot then runs with false and returns at once. With
// Presenter ticked, a click on Instructor sets the heading to "Instructor" and that heading stays.
// Unticking a box by hand leaves the heading as it is.
void ProfileProperties::onInstructor(bool checked)
{
    if (!checked)
        return;
    m_headingEdit->setText(tr("Instructor"));
    m_presenterBox->setChecked(false);
}

void ProfileProperties::onPresenter()
{
    onPresenter(m_presenterBox->isChecked());
}

void ProfileProperties::onPresenter(bool checked)
{
    if (!checked)
        return;
    m_headingEdit->setText(tr("Presenter"));
    m_instructorBox->setChecked(false);
}

// Works only before onOk, as m_card still holds the loaded texts until then. The edits are trimmed
// first, so typing a space after "Ann" is no change.
bool ProfileProperties::hasChanges() const
{
    // The picture is already in m_card, with no earlier one to compare, so the flag decides:
    // picking a picture and clearing it again still counts as a change.
    if (m_card.pictureChanged)
        return true;
    // The image name is not compared, since browsing and clearing, which alter it, both set
    // pictureChanged.
    const std::pair<const QLineEdit*, const QString*> pairs[]
        = { { m_nameEdit, &m_card.m_name }, { m_emailEdit, &m_card.m_email }, { m_address1Edit, &m_card.m_address1 },
              { m_address2Edit, &m_card.m_address2 }, { m_websiteEdit, &m_card.m_website },
              { m_headingEdit, &m_card.m_role }, { m_titleEdit, &m_card.m_title }, { m_phoneEdit, &m_card.m_phone },
              { m_orgNameEdit, &m_card.m_orgName }, { m_orgUnitEdit, &m_card.m_orgUnit } };
    for (const auto& pair : pairs)
        if (pair.first->text().trimmed() != *pair.second)
            return true;
    return false;
}

// Runs for the OK button, for Return and Enter, and for the question closeEvent asks. Without a
// tree the card is filled in but handed to nobody, and the dialog closes all the same.
void ProfileProperties::onOk()
{
    if (!m_pending) {
        QString name = m_nameEdit->text().trimmed();
        // A card never goes out nameless: a blank name becomes "Business Card " and the day from
        // m_today, with the month's short name in the system's language. This also renames an
        // existing card whose name was emptied.
        if (name.isEmpty())
            name = tr("Business Card ") + QLocale::system().toString(m_today(), QStringLiteral("MMM-dd-yyyy"));
        m_card.m_title = m_titleEdit->text().trimmed();
        m_card.m_address1 = m_address1Edit->text().trimmed();
        m_card.m_address2 = m_address2Edit->text().trimmed();
        m_card.m_email = m_emailEdit->text().trimmed();
        m_card.m_role = m_headingEdit->text().trimmed();
        m_card.m_phone = m_phoneEdit->text().trimmed();
        m_card.m_website = m_websiteEdit->text().trimmed();
        m_card.m_orgName = m_orgNameEdit->text().trimmed();
        m_card.m_orgUnit = m_orgUnitEdit->text().trimmed();
        m_card.m_imageName = m_imageNameEdit->text().trimmed();
        if (m_card.isNew) {
            m_card.m_name = name;
            if (m_tree)
                m_tree->createProfileItem(m_parentFolder, quint16(m_position), m_card);
        } else {
            // The name must be compared before m_name is overwritten, or the rename would never be
            // seen. Renaming is a call of its own, made only for a different name; the update
            // below follows in either case.
            if (name != m_card.m_name) {
                m_card.m_name = name;
                if (m_tree)
                    m_tree->renameContent(m_card.m_itemID, name);
            }
            if (m_tree)
                m_tree->updateProfileItem(m_card);
        }
    }
    // Must be set before close(), which runs closeEvent: a picture change still flagged there
    // would bring up the save question again.
    m_closing = true;
    close();
}

// Drops the edits without asking; m_card goes with the dialog, so a picture already put into it is
// lost too.
void ProfileProperties::onCancel()
{
    m_closing = true;
    close();
}

// At most one file chooser exists; a second click brings the open one to the front.
void ProfileProperties::onBrowse()
{
    if (!m_fileDialog) {
        m_fileDialog = new QFileDialog(
            this, tr("Business Card Image File"), QDir::homePath(), QStringLiteral("Images (*.png *.jpg *.gif)"));
        m_fileDialog->setAttribute(Qt::WA_DeleteOnClose);
        m_fileDialog->setFileMode(QFileDialog::ExistingFile);
        m_fileDialog->setAcceptMode(QFileDialog::AcceptOpen);
        connect(m_fileDialog, &QFileDialog::fileSelected, this, &ProfileProperties::onFileSelected);
        // The chooser deletes itself on closing, so the pointer is reset here and the next click
        // builds a new one.
        connect(m_fileDialog, &QObject::destroyed, this, [this] { m_fileDialog = nullptr; });
    }
    m_fileDialog->show();
    m_fileDialog->raise();
    m_fileDialog->activateWindow();
}

void ProfileProperties::onFileSelected(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QImage image;
    bool read = false;
    // The formats are tried in turn and the first that reads wins, whatever the file's extension:
    // a PNG named card.jpg fails as JPG and loads as PNG.
    for (const char* format : { "JPG", "PNG", "GIF" }) {
        if (image.load(path, format)) {
            read = true;
            break;
        }
    }
    // On failure the picture shown and the one in the card both stay as they were.
    if (!read) {
        new VDialog(nullptr, nullptr, gFullProductName, tr("Error - supported file types are .jpg, .png, and .gif"),
            this, true);
        return;
    }
    // The scaled picture is both shown and stored, so the dialog previews what the card will hold.
    const QImage picture = ProfileItem::scaledPicture(image);
    m_pictureLabel->setPixmap(QPixmap::fromImage(picture));
    // The name alone travels with the card: the folders of the maker's disk stay on it.
    m_imageNameEdit->setText(QFileInfo(path).fileName());
    m_card.setPicture(picture);
    m_card.pictureChanged = true;
    m_clearButton->setEnabled(true);
}

void ProfileProperties::onClearImage()
{
    m_pictureLabel->setPixmap(QPixmap());
    m_pictureLabel->setText(tr("Image"));
    m_imageNameEdit->clear();
    m_card.clearPicture();
    // Removing the picture is a change as well; without the flag, closing would not ask about it.
    m_card.pictureChanged = true;
    m_clearButton->setEnabled(false);
}

void ProfileProperties::closeEvent(QCloseEvent* event)
{
    // The close is refused while the question is open. Its answers call onOk or onCancel, which
    // set m_closing and close again, and that second pass gets through to done().
    if (!m_closing && !m_pending && hasChanges()) {
        event->ignore();
        new VYesNoDialog(this, gFullProductName + QLatin1Char(' ') + tr("Business Card"), tr("Save changes?"),
            SLOT(onOk()), SLOT(onCancel()), this, true);
        return;
    }
    emit done();
    event->accept();
}

// Escape discards at once, while closing the window asks first. Other keys are ignored so that
// they pass on to the parent widget.
void ProfileProperties::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        onCancel();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        onOk();
        break;
    default:
        event->ignore();
        break;
    }
}
