/*
 * Shows the signed-in account's personal details, language and e-mail opt-in for editing, and
 * writes them back to the account object and the local settings. The form class builds the
 * widgets; the page adds the country box, wires the signals and moves the data. A save snapshots
 * the values before and after it writes, then announces itself through changesSaved. The owner can
 * afterwards undo that save, take it back while leaving the inputs ready to be saved again, or put
 * it back in force, through three methods that work on those snapshots. E-mail, password and
 * picture are not edited here; their buttons only emit signals.
 */
#include "ui/settings/settingsPagePersonalInfo.h"
#include "ui/settings/settingsFormParts.h"

#include "base/globals.h"
#include "base/userPrefs.h"
#include "store/permissionIds.h"
#include "ui/foundation/countryComboBox.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

using namespace settingsform;

namespace {

constexpr int kPictureSize = 100;
constexpr int kContainerSpacing = 10;
constexpr int kLinkGap = 8;
constexpr int kLinkPointSize = 10;
// Used when the account has no country or the settings hold no language.
const QString kDefaultCountry = QStringLiteral("US");
const QString kDefaultLanguage = QStringLiteral("en");
const QString kMaskedPassword = QStringLiteral("**********");

// The context has to name the form class, because tr() in its retranslateUi() looks the sentence
// up under that name. The adjacent literals join into one string, which is the lookup key as a
// whole.
const char* const kOptInText = QT_TRANSLATE_NOOP("SettingsPagePersonalInfoForm",
    "Allow Ostrel to send you personalized information (product/service updates, offers, or event info) via "
    "email.");

QToolButton* editButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    return button;
}

// Older clients stored the two Chinese codes in their short forms.
QString tableLanguageCode(const QString& stored)
{
    // Only these two exact spellings are mapped: "zh" becomes "zh-cn" and "zh_zho" becomes
    // "zh-tw". Every other code, an empty one included, comes back unchanged, so the function can
    // be applied to codes already in the table's form.
    if (stored == QLatin1String("zh"))
        return QStringLiteral("zh-cn");
    if (stored == QLatin1String("zh_zho"))
        return QStringLiteral("zh-tw");
    return stored;
}

} // namespace

// ---- The form ----

void SettingsPagePersonalInfoForm::setupUi(QWidget* host)
{
    if (host->objectName().isEmpty())
        host->setObjectName(QString::fromUtf8("SettingsPagePersonalInfoForm"));
    verticalLayout = new QVBoxLayout(host);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));
    verticalLayout->setSpacing(4);
    // Keeps the style's side margins and drops only the top and bottom ones.
    const QMargins m = verticalLayout->contentsMargins();
    verticalLayout->setContentsMargins(m.left(), 0, m.right(), 0);

    widget_profilePicContainer = new QWidget(host);
    widget_profilePicContainer->setObjectName(QString::fromUtf8("widget_profilePicContainer"));
    horizontalLayout_profilePic = new QHBoxLayout(widget_profilePicContainer);
    // With its twin after the edit button, this spacer centres the picture and the button as a
    // pair.
    horizontalLayout_profilePic->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    label_profilePic = new QLabel(widget_profilePicContainer);
    label_profilePic->setObjectName(QString::fromUtf8("label_profilePic"));
    label_profilePic->setFixedSize(kPictureSize, kPictureSize);
    horizontalLayout_profilePic->addWidget(label_profilePic);
    toolButton_editProfilePic = editButton(widget_profilePicContainer, "toolButton_editProfilePic");
    horizontalLayout_profilePic->addWidget(toolButton_editProfilePic, 0, Qt::AlignBottom);
    horizontalLayout_profilePic->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addWidget(widget_profilePicContainer);

    // Has no parent yet; adding it to verticalLayout further down attaches it to the page.
    formLayout = new QFormLayout();
    formLayout->setObjectName(QString::fromUtf8("formLayout"));
    // Label and edit are references to the form's pointer members, so one call both creates the
    // two widgets and stores them. The length limit applies to text set by code as well as to
    // typing.
    const auto row = [this, host](int index, QLabel*& label, const char* labelName, QLineEdit*& edit,
                         const char* editName, int length) {
        label = new QLabel(host);
        label->setObjectName(QString::fromUtf8(labelName));
        edit = new QLineEdit(host);
        edit->setObjectName(QString::fromUtf8(editName));
        edit->setMaxLength(length);
        formLayout->setWidget(index, QFormLayout::LabelRole, label);
        formLayout->setWidget(index, QFormLayout::FieldRole, edit);
    };
    row(0, label_7, "label_7", lineEdit_firstName, "lineEdit_firstName", SettingsPagePersonalInfo::kNameLength);
    row(1, label_8, "label_8", lineEdit_lastName, "lineEdit_lastName", SettingsPagePersonalInfo::kNameLength);
    row(2, label_9, "label_9", lineEdit_displayName, "lineEdit_displayName", SettingsPagePersonalInfo::kNameLength);
    row(3, label_10, "label_10", lineEdit_telephone, "lineEdit_telephone", SettingsPagePersonalInfo::kTelephoneLength);
    row(4, label_11, "label_11", lineEdit_company, "lineEdit_company", SettingsPagePersonalInfo::kCompanyLength);
    lineEdit_company->setFrame(false);

    label_12 = new QLabel(host);
    label_12->setObjectName(QString::fromUtf8("label_12"));
    comboBox_language = new QComboBox(host);
    comboBox_language->setObjectName(QString::fromUtf8("comboBox_language"));
    comboBox_language->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    comboBox_language->setAccessibleName(QStringLiteral("Language"));
    formLayout->setWidget(5, QFormLayout::LabelRole, label_12);
    formLayout->setWidget(5, QFormLayout::FieldRole, comboBox_language);

    // Row 6 gets only its label here. The page's constructor finds the row through this label and
    // puts the country box into the field column.
    label_country = new QLabel(host);
    label_country->setObjectName(QString::fromUtf8("label_country"));
    formLayout->setWidget(6, QFormLayout::LabelRole, label_country);

    label_emailAddress = new QLabel(host);
    label_emailAddress->setObjectName(QString::fromUtf8("label_emailAddress"));
    widget_emailEditContainer = new QWidget(host);
    widget_emailEditContainer->setObjectName(QString::fromUtf8("widget_emailEditContainer"));
    horizontalLayout_email = new QHBoxLayout(widget_emailEditContainer);
    horizontalLayout_email->setSpacing(kContainerSpacing);
    horizontalLayout_email->setContentsMargins(0, 0, 0, 0);
    lineEdit_emailAddress = new QLineEdit(widget_emailEditContainer);
    lineEdit_emailAddress->setObjectName(QString::fromUtf8("lineEdit_emailAddress"));
    // The address is for display only; changing it goes through the edit button beside it.
    lineEdit_emailAddress->setReadOnly(true);
    horizontalLayout_email->addWidget(lineEdit_emailAddress, 1);
    toolButton_editEmailAddress = editButton(widget_emailEditContainer, "toolButton_editEmailAddress");
    horizontalLayout_email->addWidget(toolButton_editEmailAddress);
    formLayout->setWidget(7, QFormLayout::LabelRole, label_emailAddress);
    formLayout->setWidget(7, QFormLayout::FieldRole, widget_emailEditContainer);

    label_password = new QLabel(host);
    label_password->setObjectName(QString::fromUtf8("label_password"));
    widget_passwordEditContainer = new QWidget(host);
    widget_passwordEditContainer->setObjectName(QString::fromUtf8("widget_passwordEditContainer"));
    horizontalLayout_password = new QHBoxLayout(widget_passwordEditContainer);
    horizontalLayout_password->setSpacing(kContainerSpacing);
    horizontalLayout_password->setContentsMargins(0, 0, 0, 0);
    lineEdit_password = new QLineEdit(widget_passwordEditContainer);
    lineEdit_password->setObjectName(QString::fromUtf8("lineEdit_password"));
    lineEdit_password->setReadOnly(true);
    lineEdit_password->setFocusPolicy(Qt::NoFocus);
    lineEdit_password->setEchoMode(QLineEdit::Password);
    // The field shows a fixed constant, and neither loading nor saving touches it, so its length
    // says nothing about the real password.
    lineEdit_password->setText(kMaskedPassword);
    horizontalLayout_password->addWidget(lineEdit_password, 1);
    toolButton_editPassword = editButton(widget_passwordEditContainer, "toolButton_editPassword");
    horizontalLayout_password->addWidget(toolButton_editPassword);
    formLayout->setWidget(8, QFormLayout::LabelRole, label_password);
    formLayout->setWidget(8, QFormLayout::FieldRole, widget_passwordEditContainer);
    verticalLayout->addLayout(formLayout);

    verticalLayout->addItem(new QSpacerItem(20, kLinkGap, QSizePolicy::Minimum, QSizePolicy::Fixed));
    label_manageAccount = new QLabel(host);
    label_manageAccount->setObjectName(QString::fromUtf8("label_manageAccount"));
    // Until setManageAccountLink() supplies an address the label is ordinary text with nothing to
    // click; that method switches it to rich text.
    label_manageAccount->setTextFormat(Qt::PlainText);
    // Links go through the page, which opens only web addresses.
    label_manageAccount->setOpenExternalLinks(false);
    label_manageAccount->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    verticalLayout->addWidget(label_manageAccount);

    line = thinLine(host, verticalLayout, "line");

    horizontalLayout_optIn = new QHBoxLayout();
    horizontalLayout_optIn->setSpacing(4);
    horizontalLayout_optIn->setContentsMargins(11, 2, 11, 2);
    checkBox_optInOstrelEmail = new QCheckBox(host);
    checkBox_optInOstrelEmail->setObjectName(QString::fromUtf8("checkBox_optInOstrelEmail"));
    // Only a starting state, in line with the default that loadData() uses when the setting is
    // absent; loadData() then sets the real value.
    checkBox_optInOstrelEmail->setChecked(true);
    horizontalLayout_optIn->addWidget(checkBox_optInOstrelEmail, 0, Qt::AlignTop);
    // QCheckBox does not wrap its own text, so the long sentence sits in a word-wrapped label
    // beside a box without a caption. retranslateUi() also gives the box the sentence as its
    // accessible description, since the label is a separate widget.
    label_allowOstrelEmail = new QLabel(host);
    label_allowOstrelEmail->setObjectName(QString::fromUtf8("label_allowOstrelEmail"));
    label_allowOstrelEmail->setWordWrap(true);
    label_allowOstrelEmail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    horizontalLayout_optIn->addWidget(label_allowOstrelEmail, 1);
    verticalLayout->addLayout(horizontalLayout_optIn);

    // Absorbs spare height and so keeps the button row at the bottom of the page.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout_buttons = new QHBoxLayout();
    horizontalLayout_buttons->addStretch(1);
    pushButton_save = new QPushButton(host);
    pushButton_save->setObjectName(QString::fromUtf8("pushButton_save"));
    horizontalLayout_buttons->addWidget(pushButton_save);
    pushButton_undoChanges = new QPushButton(host);
    pushButton_undoChanges->setObjectName(QString::fromUtf8("pushButton_undoChanges"));
    horizontalLayout_buttons->addWidget(pushButton_undoChanges);
    verticalLayout->addLayout(horizontalLayout_buttons);

    retranslateUi(host);
}

// Needs every widget in place, which is why setupUi() calls it last.
void SettingsPagePersonalInfoForm::retranslateUi(QWidget*)
{
    label_profilePic->setAccessibleName(tr("Profile picture"));
    // Sets tooltip and accessible name together, since the edit buttons carry no text of their
    // own.
    const auto edit = [](QToolButton* button, const QString& name) {
        button->setToolTip(name);
        button->setAccessibleName(name);
        button->setProperty("action", tr("edit"));
    };
    edit(toolButton_editProfilePic, tr("Change profile picture"));
    label_7->setText(tr("First name"));
    lineEdit_firstName->setAccessibleName(tr("First name"));
    label_8->setText(tr("Last name"));
    lineEdit_lastName->setAccessibleName(tr("Last name"));
    label_9->setText(tr("Display name"));
    lineEdit_displayName->setAccessibleName(tr("Display name"));
    label_10->setText(tr("Telephone"));
    lineEdit_telephone->setAccessibleName(tr("Telephone"));
    label_11->setText(tr("Company"));
    lineEdit_company->setAccessibleName(tr("Company"));
    label_12->setText(tr("Language"));
    label_country->setText(tr("Country/Region"));
    label_emailAddress->setText(tr("Email address"));
    lineEdit_emailAddress->setAccessibleName(tr("Email address"));
    edit(toolButton_editEmailAddress, tr("Change email address"));
    label_password->setText(tr("Password"));
    lineEdit_password->setAccessibleName(tr("Password"));
    edit(toolButton_editPassword, tr("Change password"));
    label_manageAccount->setText(QStringLiteral("Manage account on portal"));
    const QString optIn = tr(kOptInText);
    checkBox_optInOstrelEmail->setAccessibleDescription(optIn);
    label_allowOstrelEmail->setText(optIn);
    pushButton_save->setText(tr("Save"));
    pushButton_undoChanges->setText(tr("Undo changes"));
}

// ---- The page ----

SettingsPagePersonalInfo::SettingsPagePersonalInfo(BuddyItem* account, QWidget* parent)
    : SettingsPageBase(parent)
    , m_form(new SettingsPagePersonalInfoForm)
    , m_country(new CountryComboBox)
    , m_account(account)
{
    setPageTitle(tr("Personal information"));
    m_form->setupUi(this);
    m_country->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row is looked up from the label rather than repeated as a number, so the country box
    // follows the label if rows are inserted above it. Placing it in the layout also makes the
    // page its parent; it was created without one.
    int countryRow = -1;
    QFormLayout::ItemRole role;
    m_form->formLayout->getWidgetPosition(m_form->label_country, &countryRow, &role);
    m_form->formLayout->setWidget(countryRow, QFormLayout::FieldRole, m_country);

    connect(m_form->pushButton_save, &QPushButton::clicked, this, &SettingsPagePersonalInfo::onSaveClicked);
    connect(
        m_form->pushButton_undoChanges, &QPushButton::clicked, this, &SettingsPagePersonalInfo::onUndoChangesClicked);
    connect(m_form->toolButton_editEmailAddress, &QToolButton::clicked, this,
        &SettingsPagePersonalInfo::onEditEmailAddressClicked);
    connect(
        m_form->toolButton_editPassword, &QToolButton::clicked, this, &SettingsPagePersonalInfo::onEditPasswordClicked);
    connect(m_form->toolButton_editProfilePic, &QToolButton::clicked, this,
        &SettingsPagePersonalInfo::onEditProfilePicClicked);
    // textEdited, activated and clicked all report user action only. loadData() can therefore set
    // fields, combo boxes and the opt-in box without onInputsClicked() running on half-loaded
    // data.
    for (QLineEdit* edit : { m_form->lineEdit_firstName, m_form->lineEdit_lastName, m_form->lineEdit_displayName,
             m_form->lineEdit_telephone, m_form->lineEdit_company })
        connect(edit, &QLineEdit::textEdited, this, &SettingsPagePersonalInfo::onInputsClicked);
    connect(m_form->comboBox_language, QOverload<int>::of(&QComboBox::activated), this,
        &SettingsPagePersonalInfo::onInputsClicked);
    connect(m_country, QOverload<int>::of(&QComboBox::activated), this, &SettingsPagePersonalInfo::onInputsClicked);
    connect(m_form->checkBox_optInOstrelEmail, &QCheckBox::clicked, this, &SettingsPagePersonalInfo::onInputsClicked);
    connect(m_form->label_manageAccount, &QLabel::linkActivated, this, &SettingsPagePersonalInfo::onManageAccountLink);

    // Must come before loadData(), which looks the stored code up in m_languages and selects the
    // matching name in the combo box.
    fillLanguages();

    // Spelled out because the country box is created apart from the form and would not fall into
    // place by creation order. It has to be in the layout by now, as setTabOrder() needs both
    // widgets in the same window.
    QWidget* order[] = { m_form->toolButton_editProfilePic, m_form->lineEdit_firstName, m_form->lineEdit_lastName,
        m_form->lineEdit_displayName, m_form->lineEdit_telephone, m_form->lineEdit_company, m_form->comboBox_language,
        m_country, m_form->toolButton_editEmailAddress, m_form->toolButton_editPassword, m_form->label_manageAccount,
        m_form->checkBox_optInOstrelEmail, m_form->pushButton_save, m_form->pushButton_undoChanges };
    // Links each widget to the one before it, so the 14 entries give 13 pairs and the loop starts
    // at 1.
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        setTabOrder(order[i - 1], order[i]);

    m_form->pushButton_save->setDefault(true);
    loadData();
}

SettingsPagePersonalInfo::~SettingsPagePersonalInfo() = default;

// Fills a table from code to translated name and offers the names in the combo box. The names also
// serve as the way back to a code, so no two languages may share a translation. The combo box is
// appended to and not cleared, so this is meant to run once.
void SettingsPagePersonalInfo::fillLanguages()
{
    m_languages.clear();
    m_languages.insert(QStringLiteral("zh-cn"), tr("Chinese (Simplified)"));
    m_languages.insert(QStringLiteral("zh-tw"), tr("Chinese (Traditional)"));
    m_languages.insert(QStringLiteral("cs"), tr("Czech"));
    m_languages.insert(QStringLiteral("nl"), tr("Dutch"));
    m_languages.insert(QStringLiteral("en"), tr("English"));
    m_languages.insert(QStringLiteral("fr"), tr("French"));
    m_languages.insert(QStringLiteral("de"), tr("German"));
    m_languages.insert(QStringLiteral("el"), tr("Greek"));
    m_languages.insert(QStringLiteral("hu"), tr("Hungarian"));
    m_languages.insert(QStringLiteral("id"), tr("Indonesian"));
    m_languages.insert(QStringLiteral("it"), tr("Italian"));
    m_languages.insert(QStringLiteral("ja"), tr("Japanese"));
    m_languages.insert(QStringLiteral("ko"), tr("Korean"));
    m_languages.insert(QStringLiteral("pl"), tr("Polish"));
    m_languages.insert(QStringLiteral("pt"), tr("Portuguese"));
    m_languages.insert(QStringLiteral("ru"), tr("Russian"));
    m_languages.insert(QStringLiteral("es"), tr("Spanish"));
    m_languages.insert(QStringLiteral("th"), tr("Thai"));
    m_languages.insert(QStringLiteral("vi"), tr("Vietnamese"));
    QStringList names = m_languages.values();
    // Plain text order, the same in every locale.
    std::sort(names.begin(), names.end());
    m_form->comboBox_language->addItems(names);
}

// Reverse lookup by the name shown. It is a plain scan, which is enough for so short a table.
QString SettingsPagePersonalInfo::languageCode(const QString& name) const
{
    for (auto it = m_languages.cbegin(); it != m_languages.cend(); ++it)
        if (it.value() == name)
            return it.key();
    // Reached when the name is not in the table, for example when the combo box has no current
    // text.
    return QString();
}

// The picture is stretched to the square without regard to its proportions: a 200 by 100 image is
// drawn as 100 by 100. Without an account the label is left as it is.
void SettingsPagePersonalInfo::showProfilePicture()
{
    if (m_account)
        m_form->label_profilePic->setPixmap(m_account->profilePicture().scaled(
            kPictureSize, kPictureSize, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void SettingsPagePersonalInfo::setButtonsEnabled(bool enabled)
{
    m_form->pushButton_save->setEnabled(enabled);
    m_form->pushButton_undoChanges->setEnabled(enabled);
}

// Resets every input to the values held by the account and the settings, discarding unsaved edits.
// It serves the first fill, the undo button and revertLastSave(). Without an account the text
// fields and country are left alone, while language and opt-in are still read.
void SettingsPagePersonalInfo::loadData()
{
    if (m_account && m_account->hasPermission(AccountPermission::ProfilePicture))
        showProfilePicture();
    else
        m_form->widget_profilePicContainer->hide();
    if (m_account) {
        m_form->lineEdit_firstName->setText(m_account->firstName().trimmed());
        m_form->lineEdit_lastName->setText(m_account->lastName().trimmed());
        m_form->lineEdit_displayName->setText(m_account->displayName().trimmed());
        m_form->lineEdit_telephone->setText(m_account->telephone().trimmed());
        m_form->lineEdit_company->setText(m_account->company().trimmed());
        m_form->lineEdit_emailAddress->setText(m_account->email().trimmed());
        // An account without a country is shown as the default one, and the next save writes that
        // choice to the account.
        const QString country = m_account->country().isEmpty() ? kDefaultCountry : m_account->country();
        // A code the country list lacks still shows and saves as it is.
        if (m_country->setCurrentCode(country) < 0) {
            m_country->addCountry(country, country);
            m_country->setCurrentCode(country);
        }
    }

    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    // m_language keeps the code exactly as stored, even in a short Chinese form; it is mapped only
    // for lookup and comparison.
    m_language = settings.value(QStringLiteral("lang"), kDefaultLanguage).toString();
    m_optIn = settings.value(QStringLiteral("optIn"), true).toBool();
    settings.endGroup();

    // An unknown code gives an empty name and the combo box falls back to English. A stored "zh"
    // is first mapped to "zh-cn" and so selects Chinese (Simplified).
    const QString name = m_languages.value(tableLanguageCode(m_language));
    m_form->comboBox_language->setCurrentText(name.isEmpty() ? tr("English") : name);
    m_form->checkBox_optInOstrelEmail->setChecked(m_optIn);
    setButtonsEnabled(false);
}

// Compares the inputs with what the account, m_language and m_optIn hold now, not with a copy
// taken at load time. That is what lets keepLastSaveSavable() make changes reappear by putting the
// old values back. Without an account nothing counts as a change.
bool SettingsPagePersonalInfo::hasChanges()
{
    if (!m_account)
        return false;
    // Each pair is the held value and the input's value. The language pair compares table codes on
    // both sides, so a stored "zh" equals the "zh-cn" behind the selected name.
    const QString fields[][2] = {
        { m_account->firstName(), m_form->lineEdit_firstName->text().trimmed() },
        { m_account->lastName(), m_form->lineEdit_lastName->text().trimmed() },
        { m_account->displayName(), m_form->lineEdit_displayName->text().trimmed() },
        { m_account->telephone(), m_form->lineEdit_telephone->text().trimmed() },
        { m_account->company(), m_form->lineEdit_company->text().trimmed() },
        { m_account->country(), m_country->currentCode() },
        { tableLanguageCode(m_language), languageCode(m_form->comboBox_language->currentText()) },
    };
    for (const auto& field : fields)
        if (field[0] != field[1])
            return true;
    return m_form->checkBox_optInOstrelEmail->isChecked() != m_optIn;
}

// Requires the two names and the display name; text made only of spaces counts as missing. The
// message lists every missing field at once, one per line: with first and last name blank it ends
// in "First name" and "Last name" on separate lines. Telephone and company may be empty.
bool SettingsPagePersonalInfo::validate(QString& message)
{
    message.clear();
    QStringList missing;
    if (m_form->lineEdit_firstName->text().trimmed().isEmpty())
        missing << tr("First name");
    if (m_form->lineEdit_lastName->text().trimmed().isEmpty())
        missing << tr("Last name");
    if (m_form->lineEdit_displayName->text().trimmed().isEmpty())
        missing << tr("Display name");
    if (!missing.isEmpty())
        message = tr("Please fill in the required fields:\n\n%1").arg(missing.join(QLatin1Char('\n')));
    return message.isEmpty();
}

// Returns false without writing anything if a required field is empty or there is no account.
// Otherwise it updates the account object and local settings, then emits changesSaved; passing the
// change on from there is up to the receiver.
bool SettingsPagePersonalInfo::save()
{
    QString message;
    if (!validate(message)) {
        auto* box = new VDialog(
            nullptr, nullptr, gFullProductName, message, this, true, false, false, nullptr, QString(), Qt::AlignCenter);
        // The dialog is shown without waiting for an answer, so save() returns while it is still
        // open and the dialog deletes itself when closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
        return false;
    }
    if (!m_account)
        return false;

    // Taken before the first setter, since this is the state that revertLastSave() and
    // keepLastSaveSavable() go back to. It reads through m_account, hence the null check above.
    m_beforeSave = held();
    m_hasSaved = true;
    // A new save replaces both snapshots, so an earlier save still waiting for confirmation no
    // longer applies.
    m_unconfirmed = false;

    const QString first = m_form->lineEdit_firstName->text().trimmed();
    const QString last = m_form->lineEdit_lastName->text().trimmed();
    // Each change is logged before its setter runs, because the setter replaces the old value that
    // the log needs.
    logTextChange(QStringLiteral("First name"), m_account->firstName(), first);
    m_account->setFirstName(first);
    logTextChange(QStringLiteral("Last name"), m_account->lastName(), last);
    m_account->setLastName(last);
    const QString display = m_form->lineEdit_displayName->text().trimmed();
    logTextChange(QStringLiteral("Display name"), m_account->displayName(), display);
    m_account->setDisplayName(display);
    // The full name is derived and has no input of its own: "Ann" and "Lee" give "Ann Lee". The
    // snapshots store it separately, so a restore brings back the earlier full name even if it was
    // not built this way.
    m_account->setFullName(first + QLatin1Char(' ') + last);
    const QString telephone = m_form->lineEdit_telephone->text().trimmed();
    logTextChange(QStringLiteral("Telephone"), m_account->telephone(), telephone);
    m_account->setTelephone(telephone);
    const QString company = m_form->lineEdit_company->text().trimmed();
    logTextChange(QStringLiteral("Company"), m_account->company(), company);
    m_account->setCompany(company);
    const QString country = m_country->currentCode();
    logTextChange(QStringLiteral("Country"), m_account->country(), country);
    m_account->setCountry(country);
    const QString language = languageCode(m_form->comboBox_language->currentText());
    // A short Chinese code that the table reads as its own is no change.
    m_languageChanged
        = tableLanguageCode(m_language) != language && logTextChange(QStringLiteral("Language"), m_language, language);
    // Stays after the log call, which still needs the old code. With "zh" stored and Chinese
    // (Simplified) selected, both sides are "zh-cn", so m_language remains "zh" and is written
    // back in that form.
    if (tableLanguageCode(m_language) != language)
        m_language = language;

    const bool optIn = m_form->checkBox_optInOstrelEmail->isChecked();
    logBoolChange(QStringLiteral("Opt In"), m_optIn, optIn);
    m_optIn = optIn;

    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("lang"), m_language);
    settings.setValue(QStringLiteral("optIn"), m_optIn);
    settings.endGroup();
    // The state after the save, kept so that confirmLastSave() can bring it back even if the
    // inputs have been edited since. It is taken before the signal, so a slot that calls back into
    // this page finds both snapshots complete.
    m_sent = held();

    setButtonsEnabled(false);
    emit changesSaved(m_languageChanged);
    return true;
}

// Collects the values a save can alter, in the order of the Saved fields, so the two must be kept
// in step. The caller makes sure that m_account is not null.
SettingsPagePersonalInfo::Saved SettingsPagePersonalInfo::held() const
{
    return { m_account->firstName(), m_account->lastName(), m_account->displayName(), m_account->fullName(),
        m_account->telephone(), m_account->company(), m_account->country(), m_language, m_optIn };
}

// Writes a snapshot back to the account, the members and the local settings, so that all three
// agree. The inputs and buttons are not touched; callers decide what to do with them. Like held(),
// it needs an account.
void SettingsPagePersonalInfo::restore(const Saved& saved)
{
    m_account->setFirstName(saved.firstName);
    m_account->setLastName(saved.lastName);
    m_account->setDisplayName(saved.displayName);
    m_account->setFullName(saved.fullName);
    m_account->setTelephone(saved.telephone);
    m_account->setCompany(saved.company);
    m_account->setCountry(saved.country);
    m_language = saved.language;
    m_optIn = saved.optIn;
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("lang"), saved.language);
    settings.setValue(QStringLiteral("optIn"), saved.optIn);
    settings.endGroup();
}

// Takes the last save back completely: old values return to the account and settings, and the
// inputs are reloaded from them. Clearing m_hasSaved makes a second call do nothing until there is
// another save.
void SettingsPagePersonalInfo::revertLastSave()
{
    if (!m_hasSaved || !m_account)
        return;
    m_hasSaved = false;
    m_unconfirmed = false;
    restore(m_beforeSave);
    loadData();
}

// Takes the last save back but leaves the user's input in the fields. If the telephone went from
// 100 to 200, the account holds 100 again while the field still shows 200, so hasChanges() is true
// and the save button comes back on. The attempt stays open for confirmLastSave().
void SettingsPagePersonalInfo::keepLastSaveSavable()
{
    if (!m_hasSaved || !m_account)
        return;
    m_unconfirmed = true;
    restore(m_beforeSave);
    setButtonsEnabled(hasChanges());
}

// Acts only after keepLastSaveSavable() has withdrawn the values; after an ordinary save the
// account already holds them. It restores m_sent, the values of that save, rather than whatever
// the inputs show by now.
void SettingsPagePersonalInfo::confirmLastSave()
{
    if (!m_hasSaved || !m_unconfirmed || !m_account)
        return;
    m_unconfirmed = false;
    restore(m_sent);
}

// Shows or hides the e-mail and password rows as a whole. The choice is remembered because
// setAccountEditRights() needs it for the password label, whichever of the two methods is called
// last.
void SettingsPagePersonalInfo::setAccountRowsVisible(bool visible)
{
    m_accountRowsVisible = visible;
    // The cast gives the braced list a single element type; a QLabel pointer beside QWidget
    // pointers could not be deduced.
    for (QWidget* w : { static_cast<QWidget*>(m_form->label_emailAddress), m_form->widget_emailEditContainer,
             m_form->widget_passwordEditContainer })
        w->setVisible(visible);
    // The password's label goes with its row: neither hidden rows nor a missing right show it alone.
    m_form->label_password->setVisible(visible && m_passwordRowAllowed);
}

void SettingsPagePersonalInfo::setProfilePictureVisible(bool visible)
{
    m_form->widget_profilePicContainer->setVisible(visible);
}

// Applies what the user may edit within the rows, while setAccountRowsVisible() decides on the
// rows themselves. The password label needs both conditions: with passwordRow true but the account
// rows hidden, it stays hidden.
void SettingsPagePersonalInfo::setAccountEditRights(bool emailButton, bool passwordRow, bool namesEditable)
{
    m_form->toolButton_editEmailAddress->setVisible(emailButton);
    m_passwordRowAllowed = passwordRow;
    m_form->label_password->setVisible(passwordRow && m_accountRowsVisible);
    // Field and button are hidden one by one and their container is left alone. An explicitly
    // hidden child stays hidden when its parent is shown, so showing the rows again does not bring
    // them back.
    m_form->lineEdit_password->setVisible(passwordRow);
    m_form->toolButton_editPassword->setVisible(passwordRow);
    // Only first and last name are locked; the display name stays editable whatever the rights
    // are.
    m_form->lineEdit_firstName->setEnabled(namesEditable);
    m_form->lineEdit_lastName->setEnabled(namesEditable);
}

// Turns the plain label into a link. The address is escaped so that a quote or ampersand in it
// cannot break the href attribute.
void SettingsPagePersonalInfo::setManageAccountLink(const QString& address)
{
    QLabel* label = m_form->label_manageAccount;
    label->setTextFormat(Qt::RichText);
    // All three values go into one arg() call, which substitutes in a single pass. In chained
    // calls a percent sequence in the address, such as %20, could be taken for a place marker.
    label->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0040FF; font-size:%2pt\">%3</a>")
                       .arg(address.toHtmlEscaped(), QString::number(kLinkPointSize),
                           tr("Manage account on portal").toHtmlEscaped()));
}

void SettingsPagePersonalInfo::onManageAccountLink(const QString& link)
{
    openServerLink(link);
}

// This and the next two getters return what the inputs show, trimmed, which may not have been
// saved yet.
QString SettingsPagePersonalInfo::firstName() const
{
    return m_form->lineEdit_firstName->text().trimmed();
}

QString SettingsPagePersonalInfo::lastName() const
{
    return m_form->lineEdit_lastName->text().trimmed();
}

QString SettingsPagePersonalInfo::displayName() const
{
    return m_form->lineEdit_displayName->text().trimmed();
}

// Recomputed on every edit, so typing the old value back in turns both buttons off again.
void SettingsPagePersonalInfo::onInputsClicked()
{
    setButtonsEnabled(hasChanges());
}

void SettingsPagePersonalInfo::onSaveClicked()
{
    save();
}

void SettingsPagePersonalInfo::onUndoChangesClicked()
{
    loadData();
    setButtonsEnabled(false);
}

// This and the two slots below only pass the request on; the page changes nothing itself.
void SettingsPagePersonalInfo::onEditEmailAddressClicked()
{
    emit changeEmailAddress();
}

void SettingsPagePersonalInfo::onEditPasswordClicked()
{
    emit changePassword();
}

void SettingsPagePersonalInfo::onEditProfilePicClicked()
{
    emit changeProfilePicture();
}
