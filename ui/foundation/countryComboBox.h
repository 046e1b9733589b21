#pragma once
// The country selector: item text a country name, item data (Qt::UserRole) its ISO 3166-1 alpha-2 code.
// The invitation dialogs' country list fills it. GUI thread only.
#include <QComboBox>
#include <QMap>
#include <QString>

class CountryComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CountryComboBox(QWidget* parent = nullptr);

    // Adds one country as an item and to the code-to-name map.
    void addCountry(const QString& name, const QString& code);

    QString currentCode() const;
    // Stores the code and selects the first item with exactly that code; its index, or -1 (selection kept).
    int setCurrentCode(const QString& code);
    QString currentName() const;
    // The map's name for the current item's code, or the code itself when the map has none.
    QString nameOfCurrentCode() const;
    QString storedCode() const { return m_code; }

private:
    QString m_code;
    QMap<QString, QString> m_names;
};
