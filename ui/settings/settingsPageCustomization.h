#pragma once
// The Customization page: twelve themes as picture buttons (a background image or a plain colour each)
// and whether a theme is for room windows only. A click takes effect at once through
// themeSettingsChanged; the shell stores and applies it, so the page itself has nothing to save. GUI
// thread only.
#include "protocol/roomTheme.h"
#include "ui/settings/settingsPageBase.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QtCore/QCoreApplication>
#include <memory>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

class SettingsPageCustomizationForm {
    Q_DECLARE_TR_FUNCTIONS(SettingsPageCustomizationForm)
public:
    QVBoxLayout* verticalLayout = nullptr;
    QGroupBox* groupBox_themeOptions = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QGridLayout* gridLayout_themes = nullptr;
    QCheckBox* checkBox_applyThemeToRoomsOnly = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QPushButton* pushButton_done = nullptr;

    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

class SettingsPageCustomization : public SettingsPageBase {
    Q_OBJECT
public:
    enum ThemeKind { ThemeImage = 0, ThemeColour = 1 };
    struct Theme {
        ThemeKind kind;
        QString image;
        QColor colour;
        int row;
        int column;
    };
    static constexpr int kDefaultThemeIndex = 8;
    static constexpr int kSwatchWidth = 100;
    static constexpr int kSwatchHeight = 60;

    explicit SettingsPageCustomization(QWidget* parent);
    ~SettingsPageCustomization() override;

    bool hasChanges() override { return false; }
    bool validate(QString& message) override;
    void loadData() override;
    bool save() override { return true; }
    void applyScale(double factor) override;

    // The twelve themes; a theme's index is its place here and the value of "themeIndex".
    static QList<Theme> themeTable();

    SettingsPageCustomizationForm& form() { return *m_form; }
    int selectedThemeIndex() const { return m_selectedThemeIdx; }
    QSize swatchSize() const { return m_swatchSize; }

signals:
    void themeSettingsChanged(int index, bool applyToRoomsOnly);

private slots:
    void onInputsClicked();

private:
    std::unique_ptr<SettingsPageCustomizationForm> m_form;
    QSize m_swatchSize { kSwatchWidth, kSwatchHeight };
    QList<Theme> m_themes;
    int m_selectedThemeIdx = kDefaultThemeIndex;
};
