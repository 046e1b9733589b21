#include "ui/settings/settingsPageSpeech.h"

#include "ui/models/mgrModel.h"
#include "ui/settings/settingsFormParts.h"
#include "ui/settings/settingsHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kGroup = QStringLiteral("Settings");
const QString kLanguageKey = QStringLiteral("lang");
const QString kChatLanguageKey = QStringLiteral("ChatLanguageCode");

} // namespace

void SettingsPageSpeechForm::setupUi(QWidget* host)
{
    if (host->objectName().isEmpty())
        host->setObjectName(QString::fromUtf8("SettingsPageSpeechForm"));
    verticalLayout = new QVBoxLayout(host);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));
    checkBox_showChatTranslation = new QCheckBox(host);
    checkBox_showChatTranslation->setObjectName(QString::fromUtf8("checkBox_showChatTranslation"));
    verticalLayout->addWidget(checkBox_showChatTranslation);
    label = new QLabel(host);
    label->setObjectName(QString::fromUtf8("label"));
    verticalLayout->addWidget(label);
    langComboBox = new QComboBox(host);
    langComboBox->setObjectName(QString::fromUtf8("langComboBox"));
    verticalLayout->addWidget(langComboBox);
    label_2 = new QLabel(host);
    label_2->setObjectName(QString::fromUtf8("label_2"));
    label_2->setWordWrap(true);
    verticalLayout->addWidget(label_2);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    settingsform::closingRow(host, verticalLayout, horizontalLayout_buttons, pushButton_save, pushButton_undoChanges);
    retranslateUi(host);
}

void SettingsPageSpeechForm::retranslateUi(QWidget*)
{
    checkBox_showChatTranslation->setText(tr("Automatically translate chat"));
    label->setText(tr("Choose your chat language"));
    label_2->setText(tr("*These settings are only valid in rooms with text translation services enabled."));
    pushButton_save->setText(tr("Save"));
    pushButton_undoChanges->setText(tr("Undo changes"));
}

SettingsPageSpeech::SettingsPageSpeech(SettingsHost* host, QWidget* parent)
    : SettingsPageBase(parent)
    , m_form(new SettingsPageSpeechForm)
    , m_host(host)
{
    SettingsPageSpeechForm& f = *m_form;
    f.setupUi(this);
    setPageTitle(tr("Translation services"));
    connect(f.pushButton_save, &QPushButton::clicked, this, &SettingsPageSpeech::onSaveClicked);
    connect(f.pushButton_undoChanges, &QPushButton::clicked, this, &SettingsPageSpeech::onUndoChangesClicked);
    connect(f.langComboBox, &QComboBox::textActivated, this, &SettingsPageSpeech::onChatLanguageChanged);
    connect(f.checkBox_showChatTranslation, &QCheckBox::clicked, this, &SettingsPageSpeech::onInputsClicked);

    PVQSettings settings;
    settings.beginGroup(kGroup);
    const QString language = settings.value(kLanguageKey, QString()).toString();
    m_savedCode = settings.value(kChatLanguageKey, language).toString();
    settings.endGroup();
    m_chosenCode = m_savedCode;

    // Names only, sorted by code units (not by locale): the list is found again by name.
    f.langComboBox->clear();
    QStringList names = languages().values();
    std::sort(names.begin(), names.end());
    f.langComboBox->addItems(names);
}

SettingsPageSpeech::~SettingsPageSpeech() = default;

QMap<QString, QString> SettingsPageSpeech::languages() const
{
    return m_host ? m_host->model().textTranslationLanguages() : QMap<QString, QString>();
}

bool SettingsPageSpeech::hasChanges()
{
    if (m_form->checkBox_showChatTranslation->isChecked() != m_prefs.showChatTranslation)
        return true;
    return m_chosenCode != m_savedCode;
}

bool SettingsPageSpeech::validate(QString& message)
{
    message.clear();
    return true;
}

void SettingsPageSpeech::loadData()
{
    m_prefs.load();
    SettingsPageSpeechForm& f = *m_form;
    f.checkBox_showChatTranslation->setChecked(m_prefs.showChatTranslation);
    m_chosenCode = m_savedCode;
    const QMap<QString, QString> table = languages();
    const auto entry = table.constFind(m_savedCode);
    const int index = entry == table.constEnd()
        ? -1
        : f.langComboBox->findText(entry.value(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    f.langComboBox->setCurrentIndex(index);
    setButtonsEnabled(false);
}

bool SettingsPageSpeech::save()
{
    const bool shown = m_form->checkBox_showChatTranslation->isChecked();
    logBoolChange(QStringLiteral("Show chat translation"), m_prefs.showChatTranslation, shown);
    m_prefs.showChatTranslation = shown;
    m_prefs.save();
    {
        PVQSettings settings;
        settings.beginGroup(kGroup);
        settings.setValue(kChatLanguageKey, m_chosenCode);
        settings.endGroup();
        settings.sync();
    }
    m_savedCode = m_chosenCode;
    setButtonsEnabled(false);
    if (m_host)
        m_host->chatLanguageChanged(m_chosenCode);
    emit optionsSaved();
    return true;
}

void SettingsPageSpeech::onInputsClicked()
{
    setButtonsEnabled(hasChanges());
}

void SettingsPageSpeech::onChatLanguageChanged(const QString& name)
{
    // Several codes may share a name: the last in code order wins.
    const QMap<QString, QString> table = languages();
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        if (it.value() == name)
            m_chosenCode = it.key();
    onInputsClicked();
}

void SettingsPageSpeech::onSaveClicked()
{
    save();
}

void SettingsPageSpeech::onUndoChangesClicked()
{
    loadData();
}

void SettingsPageSpeech::setButtonsEnabled(bool enabled)
{
    m_form->pushButton_save->setEnabled(enabled);
    m_form->pushButton_undoChanges->setEnabled(enabled);
}
