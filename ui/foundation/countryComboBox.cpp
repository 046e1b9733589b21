/*
 * Fills a Qt combo box from one fixed table of countries and converts between the selected row and
 * its two-letter code. The constructor turns each table row into an item whose text is translated
 * and whose Qt::UserRole data is the code, and the lookups work on that item data. A separate
 * code-to-name map stays empty until buildCodeNameMap or addCountry runs, and nameOfCurrentCode
 * falls back to the code until then. The stored code is written by setCurrentCode whether or not
 * an item matches, so it can differ from the selected item's code.
 */
#include "ui/foundation/countryComboBox.h"

#include <QAbstractItemView>

namespace {

// Both members point at string literals, which live as long as the program, so nothing has to be
// freed. A row's position matters as well as its contents: the constructor adds rows in table
// order, so the first row becomes index 0, and of two rows with the same code the upper one is
// what setCurrentCode selects.
struct Country {
    const char* code;
    // Kept as a plain char pointer because tr() takes its source text in that form and finds the
    // translation by it. buildCodeNameMap puts the same text, untranslated, into the map. Changing
    // a spelling here therefore loses the translation filed under the old one and changes what
    // nameOfCurrentCode returns.
    const char* name;
};

// Stored codes and translations key on these names exactly as they are written.
const Country kCountries[] = {
    { "AF", QT_TRANSLATE_NOOP("CountryComboBox", "Afghanistan") },
    { "AX", QT_TRANSLATE_NOOP("CountryComboBox", "Aland Islands") },
    { "AL", QT_TRANSLATE_NOOP("CountryComboBox", "Albania") },
    { "DZ", QT_TRANSLATE_NOOP("CountryComboBox", "Algeria") },
    { "AS", QT_TRANSLATE_NOOP("CountryComboBox", "American Samoa") },
    { "AD", QT_TRANSLATE_NOOP("CountryComboBox", "Andorra") },
    { "AO", QT_TRANSLATE_NOOP("CountryComboBox", "Angola") },
    { "AI", QT_TRANSLATE_NOOP("CountryComboBox", "Anguilla") },
    { "AQ", QT_TRANSLATE_NOOP("CountryComboBox", "Antarctica") },
    { "AG", QT_TRANSLATE_NOOP("CountryComboBox", "Antigua and Barbuda") },
    { "AR", QT_TRANSLATE_NOOP("CountryComboBox", "Argentina") },
    { "AM", QT_TRANSLATE_NOOP("CountryComboBox", "Armenia") },
    { "AW", QT_TRANSLATE_NOOP("CountryComboBox", "Aruba") },
    { "AU", QT_TRANSLATE_NOOP("CountryComboBox", "Australia") },
    { "AT", QT_TRANSLATE_NOOP("CountryComboBox", "Austria") },
    { "AZ", QT_TRANSLATE_NOOP("CountryComboBox", "Azerbaijan") },
    { "BS", QT_TRANSLATE_NOOP("CountryComboBox", "Bahamas") },
    { "BH", QT_TRANSLATE_NOOP("CountryComboBox", "Bahrain") },
    { "BD", QT_TRANSLATE_NOOP("CountryComboBox", "Bangladesh") },
    { "BB", QT_TRANSLATE_NOOP("CountryComboBox", "Barbados") },
    { "BY", QT_TRANSLATE_NOOP("CountryComboBox", "Belarus") },
    { "BE", QT_TRANSLATE_NOOP("CountryComboBox", "Belgium") },
    { "BZ", QT_TRANSLATE_NOOP("CountryComboBox", "Belize") },
    { "BJ", QT_TRANSLATE_NOOP("CountryComboBox", "Benin") },
    { "BM", QT_TRANSLATE_NOOP("CountryComboBox", "Bermuda") },
    { "BT", QT_TRANSLATE_NOOP("CountryComboBox", "Bhutan") },
    { "BO", QT_TRANSLATE_NOOP("CountryComboBox", "Bolivia") },
    { "BQ", QT_TRANSLATE_NOOP("CountryComboBox", "Bonaire, Saint Eustatius and Saba") },
    { "BA", QT_TRANSLATE_NOOP("CountryComboBox", "Bosnia and Herzegovina") },
    { "BW", QT_TRANSLATE_NOOP("CountryComboBox", "Botswana") },
    { "BV", QT_TRANSLATE_NOOP("CountryComboBox", "Bouvet Island") },
    { "BR", QT_TRANSLATE_NOOP("CountryComboBox", "Brazil") },
    { "IO", QT_TRANSLATE_NOOP("CountryComboBox", "British Indian Ocean Territory") },
    { "BN", QT_TRANSLATE_NOOP("CountryComboBox", "Brunei Darussalam") },
    { "BG", QT_TRANSLATE_NOOP("CountryComboBox", "Bulgaria") },
    { "BF", QT_TRANSLATE_NOOP("CountryComboBox", "Burkina Faso") },
    { "BI", QT_TRANSLATE_NOOP("CountryComboBox", "Burundi") },
    { "KH", QT_TRANSLATE_NOOP("CountryComboBox", "Cambodia") },
    { "CM", QT_TRANSLATE_NOOP("CountryComboBox", "Cameroon") },
    { "CA", QT_TRANSLATE_NOOP("CountryComboBox", "Canada") },
    { "CV", QT_TRANSLATE_NOOP("CountryComboBox", "Cape Verde") },
    { "KY", QT_TRANSLATE_NOOP("CountryComboBox", "Cayman Islands") },
    { "CF", QT_TRANSLATE_NOOP("CountryComboBox", "Central African Republic") },
    { "TD", QT_TRANSLATE_NOOP("CountryComboBox", "Chad") },
    { "CL", QT_TRANSLATE_NOOP("CountryComboBox", "Chile") },
    { "CN", QT_TRANSLATE_NOOP("CountryComboBox", "China") },
    { "CX", QT_TRANSLATE_NOOP("CountryComboBox", "Christmas Island") },
    { "CC", QT_TRANSLATE_NOOP("CountryComboBox", "Cocos (Keeling) Islands") },
    { "CO", QT_TRANSLATE_NOOP("CountryComboBox", "Colombia") },
    { "KM", QT_TRANSLATE_NOOP("CountryComboBox", "Comoros") },
    { "CG", QT_TRANSLATE_NOOP("CountryComboBox", "Congo") },
    { "CD", QT_TRANSLATE_NOOP("CountryComboBox", "Congo, Democratic Republic") },
    { "CK", QT_TRANSLATE_NOOP("CountryComboBox", "Cook Islands") },
    { "CR", QT_TRANSLATE_NOOP("CountryComboBox", "Costa Rica") },
    { "CI", QT_TRANSLATE_NOOP("CountryComboBox", "Cote D'Ivoire") },
    { "HR", QT_TRANSLATE_NOOP("CountryComboBox", "Croatia") },
    { "CW", QT_TRANSLATE_NOOP("CountryComboBox", "Curacao") },
    { "CY", QT_TRANSLATE_NOOP("CountryComboBox", "Cyprus") },
    { "CZ", QT_TRANSLATE_NOOP("CountryComboBox", "Czech Republic") },
    { "DK", QT_TRANSLATE_NOOP("CountryComboBox", "Denmark") },
    { "DJ", QT_TRANSLATE_NOOP("CountryComboBox", "Djibouti") },
    { "DM", QT_TRANSLATE_NOOP("CountryComboBox", "Dominica") },
    { "DO", QT_TRANSLATE_NOOP("CountryComboBox", "Dominican Republic") },
    { "NL", QT_TRANSLATE_NOOP("CountryComboBox", "Dutch") },
    { "EC", QT_TRANSLATE_NOOP("CountryComboBox", "Ecuador") },
    { "EG", QT_TRANSLATE_NOOP("CountryComboBox", "Egypt") },
    { "SV", QT_TRANSLATE_NOOP("CountryComboBox", "El Salvador") },
    { "GQ", QT_TRANSLATE_NOOP("CountryComboBox", "Equatorial Guinuea") },
    { "ER", QT_TRANSLATE_NOOP("CountryComboBox", "Eritrea") },
    { "EE", QT_TRANSLATE_NOOP("CountryComboBox", "Estonia") },
    { "ET", QT_TRANSLATE_NOOP("CountryComboBox", "Ethiopia") },
    { "FK", QT_TRANSLATE_NOOP("CountryComboBox", "Falkland Islands (Malvinas)") },
    { "FO", QT_TRANSLATE_NOOP("CountryComboBox", "Faroe Islands") },
    { "FJ", QT_TRANSLATE_NOOP("CountryComboBox", "Fiji") },
    { "FI", QT_TRANSLATE_NOOP("CountryComboBox", "Finland") },
    { "FR", QT_TRANSLATE_NOOP("CountryComboBox", "France") },
    { "GF", QT_TRANSLATE_NOOP("CountryComboBox", "French Guiana") },
    { "PF", QT_TRANSLATE_NOOP("CountryComboBox", "French Polynesia") },
    { "TF", QT_TRANSLATE_NOOP("CountryComboBox", "French Southern Territories") },
    { "GA", QT_TRANSLATE_NOOP("CountryComboBox", "Gabon") },
    { "GM", QT_TRANSLATE_NOOP("CountryComboBox", "Gambia") },
    { "GE", QT_TRANSLATE_NOOP("CountryComboBox", "Georgia") },
    { "DE", QT_TRANSLATE_NOOP("CountryComboBox", "Germany") },
    { "GH", QT_TRANSLATE_NOOP("CountryComboBox", "Ghana") },
    { "GI", QT_TRANSLATE_NOOP("CountryComboBox", "Gibraltar") },
    { "GR", QT_TRANSLATE_NOOP("CountryComboBox", "Greece") },
    { "GL", QT_TRANSLATE_NOOP("CountryComboBox", "Greenland") },
    { "GD", QT_TRANSLATE_NOOP("CountryComboBox", "Grenada") },
    { "GP", QT_TRANSLATE_NOOP("CountryComboBox", "Guadeloupe") },
    { "GU", QT_TRANSLATE_NOOP("CountryComboBox", "Guam") },
    { "GT", QT_TRANSLATE_NOOP("CountryComboBox", "Guatemala") },
    { "GG", QT_TRANSLATE_NOOP("CountryComboBox", "Guernsey") },
    { "GN", QT_TRANSLATE_NOOP("CountryComboBox", "Guinea") },
    { "GW", QT_TRANSLATE_NOOP("CountryComboBox", "Guinea-Bassau") },
    { "GY", QT_TRANSLATE_NOOP("CountryComboBox", "Guyana") },
    { "HT", QT_TRANSLATE_NOOP("CountryComboBox", "Haiti") },
    { "HM", QT_TRANSLATE_NOOP("CountryComboBox", "Heard Island and McDonald Islands") },
    { "VA", QT_TRANSLATE_NOOP("CountryComboBox", "Holy See (Vatican City State)") },
    { "HN", QT_TRANSLATE_NOOP("CountryComboBox", "Honduras") },
    { "HK", QT_TRANSLATE_NOOP("CountryComboBox", "Hong Kong SAR") },
    { "HU", QT_TRANSLATE_NOOP("CountryComboBox", "Hungary") },
    { "IS", QT_TRANSLATE_NOOP("CountryComboBox", "Iceland") },
    { "IN", QT_TRANSLATE_NOOP("CountryComboBox", "India") },
    { "ID", QT_TRANSLATE_NOOP("CountryComboBox", "Indonesia") },
    { "IQ", QT_TRANSLATE_NOOP("CountryComboBox", "Iraq") },
    { "IE", QT_TRANSLATE_NOOP("CountryComboBox", "Ireland") },
    { "IM", QT_TRANSLATE_NOOP("CountryComboBox", "Isle of Man") },
    { "IL", QT_TRANSLATE_NOOP("CountryComboBox", "Israel") },
    { "IT", QT_TRANSLATE_NOOP("CountryComboBox", "Italy") },
    { "JM", QT_TRANSLATE_NOOP("CountryComboBox", "Jamaica") },
    { "JP", QT_TRANSLATE_NOOP("CountryComboBox", "Japan") },
    { "JE", QT_TRANSLATE_NOOP("CountryComboBox", "Jersey") },
    { "JO", QT_TRANSLATE_NOOP("CountryComboBox", "Jordan") },
    { "KZ", QT_TRANSLATE_NOOP("CountryComboBox", "Kazakhstan") },
    { "KE", QT_TRANSLATE_NOOP("CountryComboBox", "Kenya") },
    { "KI", QT_TRANSLATE_NOOP("CountryComboBox", "Kiribati") },
    { "KR", QT_TRANSLATE_NOOP("CountryComboBox", "Korea, Republic") },
    { "KW", QT_TRANSLATE_NOOP("CountryComboBox", "Kuwait") },
    { "KG", QT_TRANSLATE_NOOP("CountryComboBox", "Kyrgyzstan") },
    { "LA", QT_TRANSLATE_NOOP("CountryComboBox", "Lao People's Democratic Republic") },
    { "LV", QT_TRANSLATE_NOOP("CountryComboBox", "Latvia") },
    { "LB", QT_TRANSLATE_NOOP("CountryComboBox", "Lebanon") },
    { "LS", QT_TRANSLATE_NOOP("CountryComboBox", "Lesotho") },
    { "LR", QT_TRANSLATE_NOOP("CountryComboBox", "Liberia") },
    { "LY", QT_TRANSLATE_NOOP("CountryComboBox", "Libyan Arab Jamahiriya") },
    { "LI", QT_TRANSLATE_NOOP("CountryComboBox", "Liechtenstein") },
    { "LT", QT_TRANSLATE_NOOP("CountryComboBox", "Lithuania") },
    { "LU", QT_TRANSLATE_NOOP("CountryComboBox", "Luxembourg") },
    { "MO", QT_TRANSLATE_NOOP("CountryComboBox", "Macau SAR") },
    { "MK", QT_TRANSLATE_NOOP("CountryComboBox", "Macedonia") },
    { "MG", QT_TRANSLATE_NOOP("CountryComboBox", "Madagascar") },
    { "MW", QT_TRANSLATE_NOOP("CountryComboBox", "Malawi") },
    { "MY", QT_TRANSLATE_NOOP("CountryComboBox", "Malaysia") },
    { "MV", QT_TRANSLATE_NOOP("CountryComboBox", "Maldives") },
    { "ML", QT_TRANSLATE_NOOP("CountryComboBox", "Mali") },
    { "MT", QT_TRANSLATE_NOOP("CountryComboBox", "Malta") },
    { "MH", QT_TRANSLATE_NOOP("CountryComboBox", "Marshall Islands") },
    { "MQ", QT_TRANSLATE_NOOP("CountryComboBox", "Martinique") },
    { "MR", QT_TRANSLATE_NOOP("CountryComboBox", "Mauritania") },
    { "MU", QT_TRANSLATE_NOOP("CountryComboBox", "Mauritius") },
    { "YT", QT_TRANSLATE_NOOP("CountryComboBox", "Mayotte") },
    { "MX", QT_TRANSLATE_NOOP("CountryComboBox", "Mexico") },
    { "FM", QT_TRANSLATE_NOOP("CountryComboBox", "Micronesia") },
    { "MD", QT_TRANSLATE_NOOP("CountryComboBox", "Moldova") },
    { "MC", QT_TRANSLATE_NOOP("CountryComboBox", "Monaco") },
    { "MN", QT_TRANSLATE_NOOP("CountryComboBox", "Mongolia") },
    { "ME", QT_TRANSLATE_NOOP("CountryComboBox", "Montenegro") },
    { "MS", QT_TRANSLATE_NOOP("CountryComboBox", "Monteserrat") },
    { "MA", QT_TRANSLATE_NOOP("CountryComboBox", "Morocco") },
    { "MZ", QT_TRANSLATE_NOOP("CountryComboBox", "Mozambique") },
    { "MM", QT_TRANSLATE_NOOP("CountryComboBox", "Myanmar") },
    { "NA", QT_TRANSLATE_NOOP("CountryComboBox", "Namibia") },
    { "NR", QT_TRANSLATE_NOOP("CountryComboBox", "Nauru") },
    { "NP", QT_TRANSLATE_NOOP("CountryComboBox", "Nepal") },
    { "NL", QT_TRANSLATE_NOOP("CountryComboBox", "Netherlands") },
    { "NC", QT_TRANSLATE_NOOP("CountryComboBox", "New Caledonia") },
    { "NZ", QT_TRANSLATE_NOOP("CountryComboBox", "New Zealand") },
    { "NI", QT_TRANSLATE_NOOP("CountryComboBox", "Nicaragua") },
    { "NE", QT_TRANSLATE_NOOP("CountryComboBox", "Niger") },
    { "NG", QT_TRANSLATE_NOOP("CountryComboBox", "Nigeria") },
    { "NU", QT_TRANSLATE_NOOP("CountryComboBox", "Nieu") },
    { "NF", QT_TRANSLATE_NOOP("CountryComboBox", "Norfolk Island") },
    { "MP", QT_TRANSLATE_NOOP("CountryComboBox", "Northern Mariana Islands") },
    { "NO", QT_TRANSLATE_NOOP("CountryComboBox", "Norway") },
    { "OM", QT_TRANSLATE_NOOP("CountryComboBox", "Oman") },
    { "PK", QT_TRANSLATE_NOOP("CountryComboBox", "Pakistan") },
    { "PW", QT_TRANSLATE_NOOP("CountryComboBox", "Palau") },
    { "PS", QT_TRANSLATE_NOOP("CountryComboBox", "Palestinian Territory") },
    { "PA", QT_TRANSLATE_NOOP("CountryComboBox", "Panama") },
    { "PG", QT_TRANSLATE_NOOP("CountryComboBox", "Papau New Guinea") },
    { "PY", QT_TRANSLATE_NOOP("CountryComboBox", "Paraguay") },
    { "PE", QT_TRANSLATE_NOOP("CountryComboBox", "Peru") },
    { "PH", QT_TRANSLATE_NOOP("CountryComboBox", "Philippines") },
    { "PN", QT_TRANSLATE_NOOP("CountryComboBox", "Pitcairn") },
    { "PL", QT_TRANSLATE_NOOP("CountryComboBox", "Poland") },
    { "PT", QT_TRANSLATE_NOOP("CountryComboBox", "Portugal") },
    { "PR", QT_TRANSLATE_NOOP("CountryComboBox", "Puerto Rico") },
    { "QA", QT_TRANSLATE_NOOP("CountryComboBox", "Qatar") },
    { "RE", QT_TRANSLATE_NOOP("CountryComboBox", "Reunion") },
    { "RO", QT_TRANSLATE_NOOP("CountryComboBox", "Romania") },
    { "RU", QT_TRANSLATE_NOOP("CountryComboBox", "Russian Federation") },
    { "RW", QT_TRANSLATE_NOOP("CountryComboBox", "Rwanda") },
    { "BL", QT_TRANSLATE_NOOP("CountryComboBox", "Saint Barthelemy") },
    { "SH", QT_TRANSLATE_NOOP("CountryComboBox", "Saint Helena, Ascension and Tristan Da Cunha") },
    { "KN", QT_TRANSLATE_NOOP("CountryComboBox", "Saint Kitts and Nevis") },
    { "LC", QT_TRANSLATE_NOOP("CountryComboBox", "Saint Lucia") },
    { "MF", QT_TRANSLATE_NOOP("CountryComboBox", "Saint Martin (French Part)") },
    { "PM", QT_TRANSLATE_NOOP("CountryComboBox", "Saint Pierre and Miquelon") },
    { "VC", QT_TRANSLATE_NOOP("CountryComboBox", "Saint Vincent and the Grenadines") },
    { "WS", QT_TRANSLATE_NOOP("CountryComboBox", "Samoa") },
    { "SM", QT_TRANSLATE_NOOP("CountryComboBox", "San Marino") },
    { "ST", QT_TRANSLATE_NOOP("CountryComboBox", "Sao Tome and Principe") },
    { "SA", QT_TRANSLATE_NOOP("CountryComboBox", "Saudi Arabia") },
    { "SN", QT_TRANSLATE_NOOP("CountryComboBox", "Senegal") },
    { "RS", QT_TRANSLATE_NOOP("CountryComboBox", "Serbia") },
    { "SC", QT_TRANSLATE_NOOP("CountryComboBox", "Seychelles") },
    { "SL", QT_TRANSLATE_NOOP("CountryComboBox", "Sierra Leone") },
    { "SG", QT_TRANSLATE_NOOP("CountryComboBox", "Singapore") },
    { "SX", QT_TRANSLATE_NOOP("CountryComboBox", "Sint Maarten (Dutch Part)") },
    { "SK", QT_TRANSLATE_NOOP("CountryComboBox", "Slovakia") },
    { "SI", QT_TRANSLATE_NOOP("CountryComboBox", "Slovenia") },
    { "SB", QT_TRANSLATE_NOOP("CountryComboBox", "Solomon Islands") },
    { "SO", QT_TRANSLATE_NOOP("CountryComboBox", "Somalia") },
    { "ZA", QT_TRANSLATE_NOOP("CountryComboBox", "South Africa") },
    { "GS", QT_TRANSLATE_NOOP("CountryComboBox", "South Georgia and South Sandwich Islands") },
    { "ES", QT_TRANSLATE_NOOP("CountryComboBox", "Spain") },
    { "LK", QT_TRANSLATE_NOOP("CountryComboBox", "Sri Lanka") },
    { "SR", QT_TRANSLATE_NOOP("CountryComboBox", "Suriname") },
    { "SJ", QT_TRANSLATE_NOOP("CountryComboBox", "Svalbard and Jan Mayen") },
    { "SZ", QT_TRANSLATE_NOOP("CountryComboBox", "Swaziland") },
    { "SE", QT_TRANSLATE_NOOP("CountryComboBox", "Sweden") },
    { "CH", QT_TRANSLATE_NOOP("CountryComboBox", "Switzerland") },
    { "TW", QT_TRANSLATE_NOOP("CountryComboBox", "Taiwan") },
    { "TJ", QT_TRANSLATE_NOOP("CountryComboBox", "Tajikistan") },
    { "TZ", QT_TRANSLATE_NOOP("CountryComboBox", "Tanzania") },
    { "TH", QT_TRANSLATE_NOOP("CountryComboBox", "Thailand") },
    { "TL", QT_TRANSLATE_NOOP("CountryComboBox", "Timor-Leste") },
    { "TG", QT_TRANSLATE_NOOP("CountryComboBox", "Togo") },
    { "TK", QT_TRANSLATE_NOOP("CountryComboBox", "Tokelau") },
    { "TO", QT_TRANSLATE_NOOP("CountryComboBox", "Tonga") },
    { "TT", QT_TRANSLATE_NOOP("CountryComboBox", "Trinidad and Tobago") },
    { "TN", QT_TRANSLATE_NOOP("CountryComboBox", "Tunisia") },
    { "TR", QT_TRANSLATE_NOOP("CountryComboBox", "Turkey") },
    { "TM", QT_TRANSLATE_NOOP("CountryComboBox", "Turkmenistan") },
    { "TC", QT_TRANSLATE_NOOP("CountryComboBox", "Turks and Caicos Islands") },
    { "TV", QT_TRANSLATE_NOOP("CountryComboBox", "Tuvalu") },
    { "UG", QT_TRANSLATE_NOOP("CountryComboBox", "Uganda") },
    { "UA", QT_TRANSLATE_NOOP("CountryComboBox", "Ukraine") },
    { "AE", QT_TRANSLATE_NOOP("CountryComboBox", "United Arab Emirates") },
    { "GB", QT_TRANSLATE_NOOP("CountryComboBox", "United Kingdom") },
    { "US", QT_TRANSLATE_NOOP("CountryComboBox", "United States") },
    { "UM", QT_TRANSLATE_NOOP("CountryComboBox", "United States Minor Outlying Islands") },
    { "UY", QT_TRANSLATE_NOOP("CountryComboBox", "Uraguay") },
    { "UZ", QT_TRANSLATE_NOOP("CountryComboBox", "Uzbekistan") },
    { "VU", QT_TRANSLATE_NOOP("CountryComboBox", "Vanuatu") },
    { "VE", QT_TRANSLATE_NOOP("CountryComboBox", "Venezuela") },
    { "VN", QT_TRANSLATE_NOOP("CountryComboBox", "Viet Nam") },
    { "VG", QT_TRANSLATE_NOOP("CountryComboBox", "Virgin Islands, British") },
    { "VI", QT_TRANSLATE_NOOP("CountryComboBox", "Virgin Islands, U.S.") },
    { "WF", QT_TRANSLATE_NOOP("CountryComboBox", "Wallis and Futuna") },
    { "EH", QT_TRANSLATE_NOOP("CountryComboBox", "Western Sahara") },
    { "YE", QT_TRANSLATE_NOOP("CountryComboBox", "Yemen") },
    { "ZM", QT_TRANSLATE_NOOP("CountryComboBox", "Zambia") },
    { "ZW", QT_TRANSLATE_NOOP("CountryComboBox", "Zimbabwe") },
};

} // namespace

// Leaves the box with the table's 244 items at indexes 0 to 243, the first one selected and the
// name map empty. The stored code and the selection are independent at this point: storedCode()
// gives US while currentCode() gives AF. A page that wants a given country selected has to call
// setCurrentCode.
CountryComboBox::CountryComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_code(QStringLiteral("US"))
{
    // QT_TRANSLATE_NOOP only marks the names for extraction; the lookup happens here, in the
    // CountryComboBox context that the macro and this class's tr() share. It is done once, so
    // nothing in this class retitles the items when the language changes at run time.
    for (const Country& c : kCountries)
        addItem(tr(c.name), QString::fromLatin1(c.code));
    setCurrentIndex(0);
    // Set on the popup's view, since the combo box itself is not a scroll area and has no such
    // policy. The table is far longer than a popup, so there is something to scroll from the
    // start.
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Sized by a usual name, not by the longest one, which would widen every page that holds the chooser.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The size policy above takes its width from this number, counted in characters, instead of
    // from the items. United Arab Emirates has exactly 20 characters, while the 44 of Saint
    // Helena, Ascension and Tristan Da Cunha do not widen the box. Without this call the length
    // would be Qt's default of 0 and the box would shrink to little more than its arrow.
    setMinimumContentsLength(20);
}

// The constructor does not call this, so a page that needs nameOfCurrentCode has to do so first.
// It only inserts and never clears: a second call gives the same map, entries made by addCountry
// for codes outside the table survive, and an entry made for a listed code goes back to the
// table's name.
void CountryComboBox::buildCodeNameMap()
{
    // QMap::insert replaces the value of a key it already holds, which is how the later row wins.
    // NL is first stored as Dutch and then overwritten with Netherlands, so the map has fewer
    // entries than the box has rows.
    for (const Country& c : kCountries)
        m_names.insert(QString::fromLatin1(c.code), QString::fromLatin1(c.name));
}

// Pairs with a setCurrentCode that returned -1. For example, XK is not in the table, so
// setCurrentCode("XK") returns -1; addCountry(name, "XK") then appends the item at index 244, and
// a second setCurrentCode("XK") selects it and returns 244. Adding alone does not change the
// selection.
void CountryComboBox::addCountry(const QString& name, const QString& code)
{
    // The name is shown as it is passed, with no tr() call, so a caller who wants a translated
    // text translates it first. A code that is already listed is not refused: the new item is out
    // of setCurrentCode's reach, as the earlier row matches first, while the map takes the new
    // name.
    addItem(name, code);
    m_names.insert(code, name);
}

// Reads the selected item and not the stored code, so it follows what the user picks in the list.
// After a setCurrentCode that found nothing it still returns the previous selection's code. With
// no current item the data is an invalid QVariant, which toString() turns into an empty string.
QString CountryComboBox::currentCode() const
{
    return currentData(Qt::UserRole).toString();
}

int CountryComboBox::setCurrentCode(const QString& code)
{
    // Written before the search and not undone when it fails, so a code the list lacks is still
    // available from storedCode(). User choices do not come through here, so they leave m_code as
    // it was.
    m_code = code;
    // findData scans from index 0 and stops at the first hit: for NL that is the Dutch row, since
    // Netherlands stands further down. The match is exact and case-sensitive, so "us" does not
    // find US and gives -1. The role has to be the one under which addItem stores its user data,
    // which is Qt::UserRole.
    const int found = findData(code, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // setCurrentIndex(-1) would clear the selection and leave the box blank, so a miss has to be
    // kept away from it.
    if (found >= 0)
        setCurrentIndex(found);
    return found;
}

// Gives the text as displayed, hence translated for the table's rows and different from language
// to language. Code that compares or stores countries should use currentCode, which does not
// change with the language.
QString CountryComboBox::currentName() const
{
    return currentText();
}

// Goes through the code instead of the item text, so table rows give their untranslated name
// whatever the language. The two names can differ even in English: with the Dutch row selected,
// currentName gives Dutch, while this gives Netherlands once the map is built.
QString CountryComboBox::nameOfCurrentCode() const
{
    const QString code = currentCode();
    // The second argument is the fallback, so DE comes back as DE before buildCodeNameMap has run
    // and as Germany afterwards.
    return m_names.value(code, code);
}
