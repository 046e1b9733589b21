#include "ui/foundation/countryComboBox.h"

CountryComboBox::CountryComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_code(QStringLiteral("US"))
{
}

void CountryComboBox::addCountry(const QString& name, const QString& code)
{
    addItem(name, code);
    m_names.insert(code, name);
}

QString CountryComboBox::currentCode() const
{
    return currentData(Qt::UserRole).toString();
}

int CountryComboBox::setCurrentCode(const QString& code)
{
    m_code = code;
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, Qt::UserRole).toString() == code) {
            setCurrentIndex(i);
            return i;
        }
    }
    return -1;
}

QString CountryComboBox::currentName() const
{
    return currentText();
}

QString CountryComboBox::nameOfCurrentCode() const
{
    const QString code = currentCode();
    return m_names.value(code, code);
}
