#pragma once
// The country chooser: 244 countries and regions, item text the translated name, item data
// (Qt::UserRole) the two-letter code. Every page that asks for a country uses it. GUI thread only.
#include <QComboBox>
#include <QMap>
#include <QString>

class CountryComboBox : public QComboBox {
    Q_OBJECT
public:
    // The rows of the list in its order; the first row is current.
    explicit CountryComboBox(QWidget* parent = nullptr);

    // Fills the code-to-name map with the untranslated names; a later row of a code wins.
    void buildCodeNameMap();
    // Adds one more item (and map entry), for a stored code the list does not hold.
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
