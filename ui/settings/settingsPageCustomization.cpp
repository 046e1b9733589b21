#include "ui/settings/settingsPageCustomization.h"

#include "base/log.h"
#include "base/userPrefs.h"
#include "protocol/roomTheme.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLayoutItem>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <cmath>

// ---- The form ----

void SettingsPageCustomizationForm::setupUi(QWidget* page)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("SettingsPageCustomizationForm"));
    page->resize(323, 522);
    verticalLayout = new QVBoxLayout(page);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    groupBox_themeOptions = new QGroupBox(page);
    groupBox_themeOptions->setObjectName(QStringLiteral("groupBox_themeOptions"));
    verticalLayout_4 = new QVBoxLayout(groupBox_themeOptions);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    gridLayout_themes = new QGridLayout();
    gridLayout_themes->setObjectName(QStringLiteral("gridLayout_themes"));
    verticalLayout_4->addLayout(gridLayout_themes);
    checkBox_applyThemeToRoomsOnly = new QCheckBox(groupBox_themeOptions);
    checkBox_applyThemeToRoomsOnly->setObjectName(QStringLiteral("checkBox_applyThemeToRoomsOnly"));
    verticalLayout_4->addWidget(checkBox_applyThemeToRoomsOnly);
    verticalLayout->addWidget(groupBox_themeOptions);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_done = new QPushButton(page);
    pushButton_done->setObjectName(QStringLiteral("pushButton_done"));
    horizontalLayout_3->addWidget(pushButton_done);
    verticalLayout->addLayout(horizontalLayout_3);
    QWidget::setTabOrder(groupBox_themeOptions, checkBox_applyThemeToRoomsOnly);
    QWidget::setTabOrder(checkBox_applyThemeToRoomsOnly, pushButton_done);
    retranslateUi(page);
}

void SettingsPageCustomizationForm::retranslateUi(QWidget*)
{
    groupBox_themeOptions->setTitle(tr("Themes"));
    checkBox_applyThemeToRoomsOnly->setText(tr("Apply theme to room windows only"));
    pushButton_done->setText(tr("Done"));
}

// ---- The page ----

QList<SettingsPageCustomization::Theme> SettingsPageCustomization::themeTable()
{
    const auto image = [](const char* path, int row, int column) {
        return Theme { ThemeImage, QString::fromLatin1(path), QColor(Qt::transparent), row, column };
    };
    const auto colour = [](const QColor& c, int row, int column) {
        return Theme { ThemeColour, QString(), c, row, column };
    };
    return {
        image(":sharedWidgets/backgroundImages/room_background_blue.png", 1, 1),
        image(":sharedWidgets/backgroundImages/startPageBg.png", 0, 1),
        colour(Qt::black, 1, 0),
        colour(Qt::white, 0, 0),
        image(":sharedWidgets/backgroundImages/bkgd-pineTreeForest.jpg", 5, 0),
        image(":sharedWidgets/backgroundImages/bkgd-flyingV.jpg", 3, 0),
        image(":sharedWidgets/backgroundImages/bkgd-hotAirBalloon.jpg", 4, 0),
        image(":sharedWidgets/backgroundImages/backgroundostrel.jpg", 3, 1),
        image(":sharedWidgets/backgroundImages/ostrel_globe.jpg", 4, 1),
        image(":sharedWidgets/backgroundImages/room_background3.jpg", 5, 1),
        image(":sharedWidgets/backgroundImages/room_background4.jpg", 2, 1),
        colour(QColor(13, 80, 89), 2, 0),
    };
}

SettingsPageCustomization::SettingsPageCustomization(QWidget* parent)
    : SettingsPageBase(parent)
    , m_form(new SettingsPageCustomizationForm)
{
    setPageTitle(tr("Customization"));
    m_form->setupUi(this);
    setStyleSheet(
        QStringLiteral("QRadioButton::indicator{subcontrol-origin: content; subcontrol-position: left top;}"));
    connect(
        m_form->checkBox_applyThemeToRoomsOnly, &QCheckBox::clicked, this, &SettingsPageCustomization::onInputsClicked);
    // Done closes the whole window, through the same path as its own close button.
    if (parent)
        connect(m_form->pushButton_done, &QPushButton::clicked, parent, &QWidget::close);
    m_themes = themeTable();
    for (int i = 0; i < m_themes.size(); ++i) {
        const Theme& theme = m_themes.at(i);
        QPixmap swatch(m_swatchSize);
        swatch.fill(Qt::transparent);
        {
            QPainter painter(&swatch);
            const QRect inner = swatch.rect().adjusted(1, 1, -1, -1);
            if (theme.kind == ThemeImage)
                painter.drawPixmap(inner, QPixmap(theme.image));
            else
                painter.fillRect(inner, theme.colour);
            painter.setPen(QPen(Qt::black, 2));
            painter.drawRect(inner);
        }
        if (swatch.isNull())
            continue;
        auto* button = new QRadioButton(m_form->groupBox_themeOptions);
        button->setIcon(QIcon(swatch));
        button->setIconSize(m_swatchSize);
        button->setProperty("themeIndex", i);
        // The button shows a picture only: a screen reader needs a name.
        button->setAccessibleName(tr("Theme %1").arg(i + 1));
        connect(button, &QRadioButton::clicked, this, &SettingsPageCustomization::onInputsClicked);
        m_form->gridLayout_themes->addWidget(button, theme.row, theme.column);
    }
}

SettingsPageCustomization::~SettingsPageCustomization() = default;

bool SettingsPageCustomization::validate(QString& message)
{
    message.clear();
    return true;
}

void SettingsPageCustomization::loadData()
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    int index = settings.value(QStringLiteral("themeIndex"), kDefaultThemeIndex).toInt();
    const bool roomsOnly = settings.value(QStringLiteral("applyThemeToRoomsOnly"), true).toBool();
    settings.endGroup();
    if (index < 0 || index >= m_themes.size())
        index = kDefaultThemeIndex;
    VLOG << "SettingsPageCustomization::loadData(): saved theme idx = " << index << "; apply theme to rooms only? "
         << roomsOnly;
    m_selectedThemeIdx = index;
    const Theme& theme = m_themes.at(index);
    if (QLayoutItem* item = m_form->gridLayout_themes->itemAtPosition(theme.row, theme.column))
        if (auto* button = qobject_cast<QRadioButton*>(item->widget())) {
            button->setChecked(true);
            if (button->isEnabled())
                button->setFocus(Qt::OtherFocusReason);
        }
    m_form->checkBox_applyThemeToRoomsOnly->setChecked(roomsOnly);
}

void SettingsPageCustomization::onInputsClicked()
{
    QObject* origin = sender();
    VLOG << "SettingsPageCustomization::onInputsClicked(): "
         << QString::fromLatin1(origin ? origin->metaObject()->className() : "");
    if (auto* button = qobject_cast<QRadioButton*>(origin)) {
        const QVariant index = button->property("themeIndex");
        if (index.isValid()) {
            m_selectedThemeIdx = index.toInt();
            VLOG << "SettingsPageCustomization::onInputsClicked(): m_selectedThemeIdx = " << m_selectedThemeIdx;
        }
    }
    const bool roomsOnly = m_form->checkBox_applyThemeToRoomsOnly->isChecked();
    VLOG << "SettingsPageCustomization::onInputsClicked(): apply to rooms only? " << roomsOnly;
    emit themeSettingsChanged(m_selectedThemeIdx, roomsOnly);
}

void SettingsPageCustomization::applyScale(double factor)
{
    m_swatchSize = QSize(int(std::round(kSwatchWidth * factor)), int(std::round(kSwatchHeight * factor)));
    for (int i = 0; i < m_form->gridLayout_themes->count(); ++i) {
        auto* button = qobject_cast<QRadioButton*>(m_form->gridLayout_themes->itemAt(i)->widget());
        if (!button)
            continue;
        QIcon icon = button->icon();
        if (!icon.availableSizes(QIcon::Normal, QIcon::Off).contains(m_swatchSize)) {
            icon.addPixmap(icon.pixmap(QSize(kSwatchWidth, kSwatchHeight))
                               .scaled(m_swatchSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            button->setIcon(icon);
        }
        button->setIconSize(m_swatchSize);
    }
}
