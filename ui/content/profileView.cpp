/*
 * Shows one card in two places: a compact view, and a details dialog that reads the view's own
 * m_card through a pointer, so neither keeps a second copy. Whatever changes the card writes
 * m_card first and sets the labels afterwards; an open dialog has to be refreshed separately, as
 * loadProfile and applyProperties do. Closing runs the other way: the dialog goes first, then the
 * room is told if the close began here, then profileViewChanged is emitted and the view hides. A
 * clicked web page travels from the dialog through the view to the room model.
 */
#include "ui/content/profileView.h"

#include "store/dbItem.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/windowStyles.h"
#include "ui/models/roomModel.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kCloseSide = 16;
constexpr int kMinimumHeight = 100;

QPixmap pictureOf(const ProfileItem& card)
{
    return QPixmap::fromImage(card.picture);
}

} // namespace

// ---- Details dialog ----

ProfileDetails::ProfileDetails(const ProfileItem* card, ProfileView* view)
    : BaseDialog(view)
    , m_card(card)
    , m_view(view)
{
    setDeleteOnClose();
    setTitle(tr("Business card"));
    setWindowTitle(tr("Business card"));
    setModal(true);

    m_pictureLabel = new QLabel(mainWidget());
    m_pictureLabel->setMaximumSize(ProfileItem::kPictureWidth, ProfileItem::kPictureHeight);
    auto* left = new QVBoxLayout;
    left->addWidget(m_pictureLabel);
    left->addStretch();

    // The captions stand in the order of enum Row, which also gives the grid row, so a new field
    // needs its entry at the same place in both. The heading and the second address line have no
    // caption of their own.
    const QString captions[kRows] = { QString(), tr("Name"), tr("Title"), tr("Telephone"), tr("Email"), tr("Web page"),
        tr("Address"), QString(), tr("Organization name"), tr("Organization unit") };
    auto* grid = new QGridLayout;
    for (int row = 0; row < kRows; ++row) {
        // Every text of a card is another participant's; the web page alone is rich text of our own.
        m_captions[row] = plainLabel(captions[row], mainWidget());
        m_captions[row]->setProperty("textType", QStringLiteral("small"));
        grid->addWidget(m_captions[row], row, 0);
        if (row == Heading)
            continue;
        m_values[row] = row == WebPage ? new QLabel(mainWidget()) : plainLabel(QString(), mainWidget());
        grid->addWidget(m_values[row], row, 1);
    }
    // The heading has no caption beside it: its one label sits in the caption column and serves as
    // the value too, so valueLabel(Heading) is never null.
    m_headingLabel = m_captions[Heading];
    m_values[Heading] = m_headingLabel;
    QLabel* link = m_values[WebPage];
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    // With this on, QLabel would open the address itself and not emit linkActivated, and the click
    // would bypass the view and the room model.
    link->setOpenExternalLinks(false);
    connect(link, &QLabel::linkActivated, this, &ProfileDetails::webLinkActivated);

    m_okButton = new QPushButton(tr("OK"), mainWidget());
    connect(m_okButton, &QPushButton::clicked, this, &ProfileDetails::close);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(m_okButton);
    okRow->addStretch();

    auto* right = new QVBoxLayout;
    right->addLayout(grid);
    right->addSpacing(10);
    right->addLayout(okRow);

    auto* columns = new QHBoxLayout(mainWidget());
    columns->addLayout(left);
    columns->addLayout(right, 1);
    // Comes last because refresh() writes to every label created above; it also reads the card, so
    // the pointer passed in must not be null.
    refresh();
}

ProfileDetails::~ProfileDetails() = default;

// Caption and value appear or vanish together, so an unfilled field leaves no lone caption behind.
// The address lines are handled in refresh() because they share one caption.
void ProfileDetails::showRow(int row, const QString& text)
{
    const bool shown = !text.isEmpty();
    m_values[row]->setText(text);
    m_values[row]->setVisible(shown);
    m_captions[row]->setVisible(shown);
}

void ProfileDetails::refresh()
{
    const ProfileItem& card = *m_card;
    // The encoded bytes decide whether there is a picture, here and in the view; the decoded image
    // is only what gets drawn.
    const bool hasPicture = !card.m_imageDataJPG.isEmpty();
    m_pictureLabel->setPixmap(hasPicture ? pictureOf(card) : QPixmap());
    m_pictureLabel->setVisible(hasPicture);
    m_headingLabel->setText(card.m_role);
    m_headingLabel->setVisible(!card.m_role.isEmpty());
    m_values[Name]->setText(card.m_name);
    // The name row stays visible even when the name is empty, unlike the other rows.
    m_values[Name]->show();
    m_captions[Name]->show();
    showRow(Title, card.m_title);
    showRow(Phone, card.m_phone);
    showRow(Email, card.m_email);
    showRow(OrgName, card.m_orgName);
    showRow(OrgUnit, card.m_orgUnit);
    const bool hasPage = !card.m_website.isEmpty();
    const QString escaped = card.m_website.toHtmlEscaped();
    // The page is escaped because it lands inside markup: a quote in it becomes &quot; and cannot
    // end the href early. All three values go into one arg() call, which replaces in a single
    // pass, so a page containing %2 keeps those characters.
    m_values[WebPage]->setText(hasPage ? QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                                             .arg(escaped, styleVariable(QStringLiteral("hyperlink-color")), escaped)
                                       : QString());
    m_values[WebPage]->setVisible(hasPage);
    m_captions[WebPage]->setVisible(hasPage);
    // The one Address caption covers both lines. With the first line empty and the second set to
    // "Floor 2", the caption still shows, and the text appears one row below it.
    m_captions[Address1]->setVisible(!card.m_address1.isEmpty() || !card.m_address2.isEmpty());
    m_values[Address1]->setText(card.m_address1);
    m_values[Address1]->setVisible(!card.m_address1.isEmpty());
    m_values[Address2]->setText(card.m_address2);
    m_values[Address2]->setVisible(!card.m_address2.isEmpty());
    m_captions[Address2]->hide();
    // Rows may have appeared or gone, so the dialog is fitted to its content again.
    adjustSize();
}

void ProfileDetails::webLinkActivated(const QString& link)
{
    // The one link is the card's web page; the label hands it on encoded, the card keeps it as written.
    Q_UNUSED(link);
    if (m_view)
        m_view->openLink(m_card->m_website);
}

void ProfileDetails::closeEvent(QCloseEvent* event)
{
    // Tells the view to drop its pointer while this dialog still exists.
    emit profileDetailsClosed();
    BaseDialog::closeEvent(event);
}

void ProfileDetails::keyPressEvent(QKeyEvent* event)
{
    // These keys go through close(), so closeEvent runs and the view hears of it just as with the
    // OK button.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close();
        break;
    default:
        event->ignore();
        break;
    }
}

// ---- Card view ----

ProfileView::ProfileView(RoomModel* room, QWidget* parent)
    : RoomContentView(parent)
    , m_room(room)
{
    setMinimumHeight(kMinimumHeight);
    // A child widget paints its palette's window colour only with this set; without it the white
    // below would not show.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    QFont base = font();
    base.setPointSize(10);
    setFont(base);

    auto* header = new QHBoxLayout;
    m_headingLabel = plainLabel(QString(), this);
    m_headingLabel->setFont(QFont(defaultFontFamily(), 8));
    header->addWidget(m_headingLabel);
    header->addStretch();
    m_closeButton = new QToolButton(this);
    m_closeButton->setIcon(QIcon(QStringLiteral(":sharedWidgets/close_small.png")));
    m_closeButton->setAccessibleName(tr("Close"));
    m_closeButton->setToolTip(tr("Close"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setFixedSize(kCloseSide, kCloseSide);
    m_closeButton->setFocusPolicy(Qt::StrongFocus);
    connect(m_closeButton, &QToolButton::clicked, this, &ProfileView::onClose);
    header->addWidget(m_closeButton);

    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setMaximumSize(ProfileItem::kPictureWidth, ProfileItem::kPictureHeight);
    m_pictureLabel->hide();
    m_nameLabel = plainLabel(QString(), this);
    m_nameLabel->setAlignment(Qt::AlignHCenter);
    m_titleLabel = plainLabel(QString(), this);
    m_titleLabel->setAlignment(Qt::AlignHCenter);
    m_detailsButton = new QPushButton(tr("Business card"), this);
    m_detailsButton->setToolTip(tr("Show business card"));
    m_detailsButton->setAccessibleName(tr("Show business card"));
    m_detailsButton->setStyleSheet(g_accentButtonStyle);
    m_detailsButton->hide();
    connect(m_detailsButton, &QPushButton::clicked, this, &ProfileView::showDetails);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_detailsButton);
    buttonRow->addStretch();
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(m_nameLabel);
    texts->addWidget(m_titleLabel);
    texts->addLayout(buttonRow);
    auto* body = new QHBoxLayout;
    body->setSpacing(1);
    body->addWidget(m_pictureLabel, 0, Qt::AlignBottom);
    body->addLayout(texts, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->addLayout(header);
    column->addLayout(body);
    column->addStretch();
    // Starts hidden, and no method in this file shows the view again; they only fill it or hide
    // it.
    hide();
}

ProfileView::~ProfileView() = default;

QSize ProfileView::sizeHint() const
{
    const double factor = uiScaleFactor(screen());
    // At a factor of 1.25 the base of 150 x 100 becomes 188 x 125, since 187.5 rounds up.
    return QSize(int(std::lround(kBaseSizeHint.width() * factor)), int(std::lround(kBaseSizeHint.height() * factor)));
}

void ProfileView::openItem(const DBItem& item, const DBData& data)
{
    m_card.load(item, data);
    showProfile();
    // The card is sent only after loading, because the message is built from m_card.
    if (m_shareOnOpen && m_room)
        m_room->sendOpenProfileItem(m_room->sessionGuid(), m_card.m_itemID, item.name, m_card.toDataBlob());
    // The request holds for one opening; the next card is not announced unless
    // setShareOnOpen(true) is called again.
    m_shareOnOpen = false;
}

void ProfileView::loadProfile(const Guid& itemId, const QString& name, const QByteArray& record)
{
    m_card.loadFromBlob(itemId, name, record);
    showProfile();
    if (m_details)
        m_details->refresh();
}

// Only the name is put on show at this stage. The close button stays hidden until showProfile() or
// applyPermissions() decides on it again.
void ProfileView::updateItem(const DBItem& item)
{
    m_card.fromDBItem(item);
    m_nameLabel->setText(m_card.m_name);
    m_closeButton->hide();
}

void ProfileView::setTitle(const QString& name)
{
    m_card.m_name = name;
    m_nameLabel->setText(name);
}

void ProfileView::applyPermissions()
{
    // Without a room model nobody gets the button.
    m_closeButton->setVisible(m_room && !m_room->isParticipant());
}

void ProfileView::applyScaleFactor(double factor)
{
    // The 16 pixel side becomes 20 at a factor of 1.25; the icon is resized along with the button.
    const int side = int(std::lround(kCloseSide * factor));
    m_closeButton->setFixedSize(side, side);
    m_closeButton->setIconSize(QSize(side, side));
    // Makes the layout ask sizeHint() again, which works out the factor from the screen, not from
    // this argument.
    updateGeometry();
}

void ProfileView::showTexts()
{
    m_nameLabel->setText(m_card.m_name);
    m_headingLabel->setText(m_card.m_role);
    m_titleLabel->setText(m_card.m_title);
    const bool hasPicture = !m_card.m_imageDataJPG.isEmpty();
    m_pictureLabel->setPixmap(hasPicture ? pictureOf(m_card) : QPixmap());
    m_pictureLabel->setVisible(hasPicture);
    m_detailsButton->setVisible(m_card.hasDetails());
}

void ProfileView::showProfile()
{
    showTexts();
    applyPermissions();
}

// Copies the editable fields one by one and leaves m_itemID alone, so later close and delete
// messages still match this card. A field added to the dialog must be added here as well.
void ProfileView::applyProperties(const ProfileItem& edited)
{
    m_card.m_name = edited.m_name;
    m_card.m_title = edited.m_title;
    m_card.m_role = edited.m_role;
    m_card.m_address1 = edited.m_address1;
    m_card.m_address2 = edited.m_address2;
    m_card.m_phone = edited.m_phone;
    m_card.m_email = edited.m_email;
    m_card.m_website = edited.m_website;
    m_card.m_orgName = edited.m_orgName;
    m_card.m_orgUnit = edited.m_orgUnit;
    m_card.m_imageName = edited.m_imageName;
    // Image and encoded bytes must change together: showTexts() tests the bytes but draws the
    // image.
    m_card.picture = edited.picture;
    m_card.m_imageDataJPG = edited.m_imageDataJPG;
    showTexts();
    if (m_details)
        m_details->refresh();
}

void ProfileView::showDetails()
{
    // A dialog that is already open is raised again instead of a second one being made.
    if (!m_details) {
        m_details = new ProfileDetails(&m_card, this);
        connect(m_details, &ProfileDetails::profileDetailsClosed, this, &ProfileView::onProfileDetailsClosed);
    }
    m_details->showRaiseActivate(true);
}

void ProfileView::onProfileDetailsClosed()
{
    // Qt deletes a closed dialog later, from the event loop, so the QPointer would not be null
    // yet; clearing it lets showDetails() build a new one at once.
    m_details = nullptr;
}

void ProfileView::closeDetails()
{
    if (m_details)
        m_details->close();
    m_details = nullptr;
}

// The local close, also reached through closeProfile(): it tells the room, whereas onItemDeleted()
// answers the room's own message and sends nothing back.
void ProfileView::onClose()
{
    closeDetails();
    if (m_room)
        m_room->sendCloseProfileItem(m_room->sessionGuid(), m_card.m_itemID);
    emit profileViewChanged();
    hide();
}

void ProfileView::onItemDeleted(const Guid& itemId)
{
    // A message about another card must not close the one on show.
    if (itemId != m_card.m_itemID)
        return;
    closeDetails();
    emit profileViewChanged();
    hide();
}

void ProfileView::openLink(const QString& link)
{
    // A card's web page is another participant's text: the room window opens web addresses only.
    if (m_room)
        m_room->openUrl(link);
}
