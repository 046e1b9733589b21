/*
 * Lets the user choose between automatic connection and hand-entered HTTPS and SOCKS proxies, with
 * proxy credentials and the P2P and UDP switches. loadData reads the settings and the proxy
 * password into m_loaded and shows them; hasChanges and the change log in save compare the
 * controls with m_loaded. Plain values go to PVQSettings, the password goes through
 * storeProxyPassword, and the two switches also go into the atomics gAllowP2P and gAllowUDP. The
 * password may arrive after construction, in which case loadData runs again unless the user has
 * begun editing.
 */
#include "ui/settings/settingsPageConnection.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/proxyPort.h"
#include "base/secretStore.h"
#include "base/userPrefs.h"
#include "ui/settings/settingsFormParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These strings are the names under which values are stored. With a changed spelling loadData
// would no longer find the saved value and would show the default.
const QString kGroup = QStringLiteral("Settings");
const QString kAutoDiscoverKey = QStringLiteral("autoDiscoverConx");
const QString kShowKeyLinkKey = QStringLiteral("showKeyLink");
const QString kHttpsNameKey = QStringLiteral("HttpsProxyName");
const QString kHttpsPortKey = QStringLiteral("HttpsProxyPort");
const QString kSocksNameKey = QStringLiteral("SocksProxyName");
const QString kSocksPortKey = QStringLiteral("SocksProxyPort");
const QString kAuthNameKey = QStringLiteral("ProxyAuthName");
const QString kAllowP2PKey = QStringLiteral("AllowP2P");
const QString kAllowUDPKey = QStringLiteral("AllowUDP");

// QLineEdit applies the length limit to setText as well as to typing, so text filled in by
// loadData is subject to it too.
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setMaxLength(maxLength);
    return edit;
}

QLabel* label(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromUtf8(name));
    return l;
}

QCheckBox* checkBox(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    return box;
}

QGroupBox* groupBox(QWidget* parent, const char* name)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    return box;
}

// Yields 0 both for a missing key and for a value that is no integer: a stored "3128" gives 3128,
// while "31x" fails the conversion and gives 0. The page treats 0 as "no port entered".
int storedInt(const PVQSettings& settings, const QString& key)
{
    bool ok = false;
    const int value = settings.value(key, 0).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Creates the widgets under host, which thereby owns them, and must run once before the page uses
// any pointer of the form. The order inside matters at the end: the tab chain and retranslateUi
// need the buttons that closingRow creates.
void SettingsPageConnectionForm::setupUi(QWidget* host)
{
    if (host->objectName().isEmpty())
        host->setObjectName(QString::fromUtf8("SettingsPageConnectionForm"));
    verticalLayout = new QVBoxLayout(host);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));

    checkBox_autoDiscover = checkBox(host, "checkBox_autoDiscover");
    verticalLayout->addWidget(checkBox_autoDiscover);

    groupBox_connectionMethods = groupBox(host, "groupBox_connectionMethods");
    verticalLayout_methods = new QVBoxLayout(groupBox_connectionMethods);
    // Row 0 of this grid holds the headings, row 1 the HTTPS pair and row 2 the SOCKS pair. Hosts
    // stand in column 1 and ports in column 3.
    widget_manualConnection = new QWidget(groupBox_connectionMethods);
    widget_manualConnection->setObjectName(QString::fromUtf8("widget_manualConnection"));
    gridLayout = new QGridLayout(widget_manualConnection);
    gridLayout->setObjectName(QString::fromUtf8("gridLayout"));
    // The group box's own layout already adds margins, so the inner grid takes none.
    gridLayout->setContentsMargins(0, 0, 0, 0);
    label_proxy = label(widget_manualConnection, "label_proxy");
    label_proxy->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(label_proxy, 0, 1);
    label_port = label(widget_manualConnection, "label_port");
    label_port->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(label_port, 0, 3);
    label_https = label(widget_manualConnection, "label_https");
    gridLayout->addWidget(label_https, 1, 0);
    lineEdit_httpsProxy
        = lineEdit(widget_manualConnection, "lineEdit_httpsProxy", SettingsPageConnection::kMaxHostLength);
    gridLayout->addWidget(lineEdit_httpsProxy, 1, 1);
    lineEdit_httpsPort
        = lineEdit(widget_manualConnection, "lineEdit_httpsPort", SettingsPageConnection::kMaxPortLength);
    gridLayout->addWidget(lineEdit_httpsPort, 1, 3);
    label_socks = label(widget_manualConnection, "label_socks");
    gridLayout->addWidget(label_socks, 2, 0);
    lineEdit_socksProxy
        = lineEdit(widget_manualConnection, "lineEdit_socksProxy", SettingsPageConnection::kMaxHostLength);
    gridLayout->addWidget(lineEdit_socksProxy, 2, 1);
    lineEdit_socksPort
        = lineEdit(widget_manualConnection, "lineEdit_socksPort", SettingsPageConnection::kMaxPortLength);
    gridLayout->addWidget(lineEdit_socksPort, 2, 3);
    // The host column takes the room; the port column stays narrow.
    gridLayout->setColumnStretch(1, 3);
    // Of the spare width the host column gets three parts and the port column one; the label
    // column has no stretch and keeps its natural width.
    gridLayout->setColumnStretch(3, 1);
    verticalLayout_methods->addWidget(widget_manualConnection);
    verticalLayout->addWidget(groupBox_connectionMethods);

    groupBox_proxyAuthentication = groupBox(host, "groupBox_proxyAuthentication");
    formLayout = new QFormLayout(groupBox_proxyAuthentication);
    formLayout->setObjectName(QString::fromUtf8("formLayout"));
    label_proxyAuthUsername = label(groupBox_proxyAuthentication, "label_proxyAuthUsername");
    label_proxyAuthUsername->setProperty("type", QStringLiteral("fieldName"));
    lineEdit_proxyAuthUsername
        = lineEdit(groupBox_proxyAuthentication, "lineEdit_proxyAuthUsername", SettingsPageConnection::kMaxUserLength);
    lineEdit_proxyAuthUsername->setProperty("type", QStringLiteral("fieldValue"));
    formLayout->addRow(label_proxyAuthUsername, lineEdit_proxyAuthUsername);
    label_proxyAuthPwd = label(groupBox_proxyAuthentication, "label_proxyAuthPwd");
    label_proxyAuthPwd->setProperty("type", QStringLiteral("fieldName"));
    lineEdit_proxyAuthPwd
        = lineEdit(groupBox_proxyAuthentication, "lineEdit_proxyAuthPwd", SettingsPageConnection::kMaxPasswordLength);
    // Masks the display only. text() still returns the real characters, which hasChanges and save
    // depend on.
    lineEdit_proxyAuthPwd->setEchoMode(QLineEdit::Password);
    lineEdit_proxyAuthPwd->setProperty("type", QStringLiteral("fieldValue"));
    formLayout->addRow(label_proxyAuthPwd, lineEdit_proxyAuthPwd);
    verticalLayout->addWidget(groupBox_proxyAuthentication);

    groupBox_communications = groupBox(host, "groupBox_communications");
    verticalLayout_communications = new QVBoxLayout(groupBox_communications);
    checkBox_allowP2P = checkBox(groupBox_communications, "checkBox_allowP2P");
    verticalLayout_communications->addWidget(checkBox_allowP2P);
    checkBox_allowUDP = checkBox(groupBox_communications, "checkBox_allowUDP");
    verticalLayout_communications->addWidget(checkBox_allowUDP);
    verticalLayout->addWidget(groupBox_communications);

    groupBox_enterWithKey = groupBox(host, "groupBox_enterWithKey");
    verticalLayout_enterWithKey = new QVBoxLayout(groupBox_enterWithKey);
    checkBox_showEnterWithKey = checkBox(groupBox_enterWithKey, "checkBox_showEnterWithKey");
    verticalLayout_enterWithKey->addWidget(checkBox_showEnterWithKey);
    verticalLayout->addWidget(groupBox_enterWithKey);

    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    label_errorMsg = label(host, "label_errorMsg");
    label_errorMsg->setAlignment(Qt::AlignCenter);
    // The validation message is a long sentence; without wrapping it would force the page to
    // become wider.
    label_errorMsg->setWordWrap(true);
    label_errorMsg->setProperty("error", true);
    verticalLayout->addWidget(label_errorMsg);

    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Fills in pushButton_save and pushButton_undoChanges, which are null up to here.
    settingsform::closingRow(host, verticalLayout, horizontalLayout_buttons, pushButton_save, pushButton_undoChanges);

    // Each call places the second widget right after the first, so the calls have to follow the
    // chain from top to bottom. Tab skips hidden widgets, such as the proxy fields while automatic
    // connection is on.
    QWidget::setTabOrder(checkBox_autoDiscover, lineEdit_httpsProxy);
    QWidget::setTabOrder(lineEdit_httpsProxy, lineEdit_httpsPort);
    QWidget::setTabOrder(lineEdit_httpsPort, lineEdit_socksProxy);
    QWidget::setTabOrder(lineEdit_socksProxy, lineEdit_socksPort);
    QWidget::setTabOrder(lineEdit_socksPort, lineEdit_proxyAuthUsername);
    QWidget::setTabOrder(lineEdit_proxyAuthUsername, lineEdit_proxyAuthPwd);
    QWidget::setTabOrder(lineEdit_proxyAuthPwd, checkBox_allowP2P);
    QWidget::setTabOrder(checkBox_allowP2P, checkBox_allowUDP);
    QWidget::setTabOrder(checkBox_allowUDP, checkBox_showEnterWithKey);
    QWidget::setTabOrder(checkBox_showEnterWithKey, pushButton_save);
    QWidget::setTabOrder(pushButton_save, pushButton_undoChanges);

    retranslateUi(host);
}

void SettingsPageConnectionForm::retranslateUi(QWidget*)
{
    checkBox_autoDiscover->setText(tr("Let Palvek find its own connection (recommended)"));
    groupBox_connectionMethods->setTitle(tr("Connection methods"));
    label_proxy->setText(tr("Proxy"));
    label_port->setText(tr("Port"));
    label_https->setText(tr("HTTPS"));
    label_socks->setText(tr("SOCKS"));
    groupBox_proxyAuthentication->setTitle(tr("Proxy authentication (if required)"));
    label_proxyAuthUsername->setText(tr("User name"));
    label_proxyAuthPwd->setText(tr("Password"));
    groupBox_communications->setTitle(tr("Communications"));
    checkBox_allowP2P->setText(tr("Allow peer-to-peer (P2P)"));
    checkBox_allowUDP->setText(tr("Allow user datagram protocol (UDP)"));
    groupBox_enterWithKey->setTitle(tr("Enter with key"));
    checkBox_showEnterWithKey->setText(tr("Show \"Enter with key\" option on log in screen"));
    // The constructor's loadData clears this text again before the page is first shown.
    label_errorMsg->setText(tr("TextLabel"));
    pushButton_save->setText(tr("Save"));
    pushButton_undoChanges->setText(tr("Undo changes"));
}

// Builds the form, wires it, and loads the stored values before it asks for the password, so the
// page is usable even while the secret store has not answered.
SettingsPageConnection::SettingsPageConnection(QWidget* parent)
    : SettingsPageBase(parent)
    , m_form(new SettingsPageConnectionForm)
    , m_errorTimer(new QTimer(this))
{
    setPageTitle(tr("Connection"));
    m_form->setupUi(this);
    m_errorTimer->setSingleShot(true);
    SettingsPageConnectionForm& f = *m_form;
    // The label is the receiver, so Qt drops the connection if the label is destroyed first.
    connect(m_errorTimer, &QTimer::timeout, f.label_errorMsg, &QLabel::hide);
    // clicked comes from the user and not from setChecked, so loadData can fill the boxes without
    // onInputsClicked comparing a half-loaded page.
    for (QCheckBox* box :
        { f.checkBox_autoDiscover, f.checkBox_showEnterWithKey, f.checkBox_allowP2P, f.checkBox_allowUDP })
        connect(box, &QCheckBox::clicked, this, &SettingsPageConnection::onInputsClicked);
    // For the same reason this uses textEdited, which setText does not emit, unlike textChanged.
    for (QLineEdit* edit : { f.lineEdit_httpsProxy, f.lineEdit_httpsPort, f.lineEdit_socksProxy, f.lineEdit_socksPort,
             f.lineEdit_proxyAuthUsername, f.lineEdit_proxyAuthPwd })
        connect(edit, &QLineEdit::textEdited, this, &SettingsPageConnection::onInputsClicked);
    connect(f.pushButton_save, &QPushButton::clicked, this, &SettingsPageConnection::onSaveClicked);
    connect(f.pushButton_undoChanges, &QPushButton::clicked, this, &SettingsPageConnection::onUndoChangesClicked);
    // clicked passes the new check state, so checking the box hides the proxy fields and
    // unchecking it shows them. The signal stays silent on setChecked, which is why loadData sets
    // the visibility itself.
    connect(f.checkBox_autoDiscover, &QCheckBox::clicked, f.groupBox_connectionMethods, &QWidget::setHidden);
    // The user cannot reach the box inside this group, but it still takes part in loadData,
    // hasChanges and save, so the stored value is written back as it was loaded.
    f.groupBox_enterWithKey->hide();
    loadData();

    // The password comes from the secret store; while its answer is outstanding the field is empty, and
    // an untouched page takes it once it arrives.
    SecretStore& secrets = SecretStore::instance();
    if (!secrets.isLoaded(proxyPasswordSecret())) {
        secrets.request(proxyPasswordSecret());
        // The page is passed as the context of the callback, which uses this. The hasChanges test
        // keeps a late answer from overwriting what the user has typed meanwhile, because loadData
        // refills every field and not just the password.
        secrets.whenLoaded({ proxyPasswordSecret() }, this, [this] {
            if (!hasChanges())
                loadData();
        });
    }
}

// The timer and the widgets are children of the page and are deleted by Qt; the form itself holds
// bare pointers.
SettingsPageConnection::~SettingsPageConnection() = default;

// Gives 0 for an empty field or text that is no integer, the same value storedInt gives for a
// missing key. Emptying a field that was loaded as 0 is therefore no change. The range is not
// checked here but by isUsableProxyPort in isCompletePair.
int SettingsPageConnection::portNumber(const QLineEdit* field)
{
    bool ok = false;
    const int value = field->text().toInt(&ok);
    return ok ? value : 0;
}

// Both halves are needed: a host of blanks fails after trimming, and a port that does not parse
// reaches isUsableProxyPort as 0.
bool SettingsPageConnection::isCompletePair(const QLineEdit* host, const QLineEdit* port)
{
    return !host->text().trimmed().isEmpty() && isUsableProxyPort(portNumber(port));
}

// Trims texts and parses ports exactly as save does, so what is compared is what would be written.
// With the host "proxy" loaded, typing a blank after it is no change. A new setting on this page
// needs a line here, or editing it alone will not enable the Save button.
bool SettingsPageConnection::hasChanges()
{
    const SettingsPageConnectionForm& f = *m_form;
    return f.checkBox_showEnterWithKey->isChecked() != m_loaded.showKeyLink
        || f.checkBox_autoDiscover->isChecked() != m_loaded.autoDiscover
        || portNumber(f.lineEdit_httpsPort) != m_loaded.httpsPort
        || portNumber(f.lineEdit_socksPort) != m_loaded.socksPort
        || f.lineEdit_httpsProxy->text().trimmed() != m_loaded.httpsHost
        || f.lineEdit_socksProxy->text().trimmed() != m_loaded.socksHost
        || f.lineEdit_proxyAuthUsername->text().trimmed() != m_loaded.user
        || f.lineEdit_proxyAuthPwd->text().trimmed() != m_loaded.password
        || f.checkBox_allowP2P->isChecked() != m_loaded.allowP2P
        || f.checkBox_allowUDP->isChecked() != m_loaded.allowUDP;
}

// Passes at once when nothing was edited, even if the stored proxies are incomplete, and also when
// automatic connection is on, as the proxy fields are hidden then. Otherwise one complete pair
// decides: an HTTPS host with a usable port passes although both SOCKS fields are blank, while two
// hosts without ports are refused.
bool SettingsPageConnection::validate(QString& message)
{
    message.clear();
    const SettingsPageConnectionForm& f = *m_form;
    if (!hasChanges() || f.checkBox_autoDiscover->isChecked())
        return true;
    // One pair a link can use is enough; the other is saved as typed.
    if (isCompletePair(f.lineEdit_httpsProxy, f.lineEdit_httpsPort)
        || isCompletePair(f.lineEdit_socksProxy, f.lineEdit_socksPort))
        return true;
    message = tr("You must specify the proxy and port if 'Let Palvek find its own connection' is not checked");
    return false;
}

// Collects all values first, then sets m_loaded and the controls from the same copy, so that both
// start out equal. Runs from the constructor, on undo and when the password arrives, and each time
// replaces whatever the controls show.
void SettingsPageConnection::loadData()
{
    PVQSettings settings;
    settings.beginGroup(kGroup);
    Values v;
    v.autoDiscover = settings.value(kAutoDiscoverKey, true).toBool();
    v.showKeyLink = settings.value(kShowKeyLinkKey, true).toBool();
    v.httpsHost = settings.value(kHttpsNameKey).toString();
    v.httpsPort = storedInt(settings, kHttpsPortKey);
    v.socksHost = settings.value(kSocksNameKey).toString();
    v.socksPort = storedInt(settings, kSocksPortKey);
    v.user = settings.value(kAuthNameKey).toString();
    // While the key is absent, the current value of the global is the default, so the box shows
    // what is in force. Relaxed order is enough, since the flag is read by itself and guards no
    // other data.
    v.allowP2P = settings.value(kAllowP2PKey, gAllowP2P.load(std::memory_order_relaxed)).toBool();
    v.allowUDP = settings.value(kAllowUDPKey, gAllowUDP.load(std::memory_order_relaxed)).toBool();
    settings.endGroup();
    // The password is not read through the settings object above, so the group is closed before
    // this call.
    v.password = storedProxyPassword();
    m_loaded = v;

    SettingsPageConnectionForm& f = *m_form;
    f.checkBox_autoDiscover->setChecked(v.autoDiscover);
    // setChecked emits no clicked signal, so the connection made in the constructor does not do
    // this here.
    f.groupBox_connectionMethods->setVisible(!v.autoDiscover);
    f.lineEdit_httpsProxy->setText(v.httpsHost);
    // A port that was never stored appears as "0", which portNumber reads back as 0.
    f.lineEdit_httpsPort->setText(QString::number(v.httpsPort));
    f.lineEdit_socksProxy->setText(v.socksHost);
    f.lineEdit_socksPort->setText(QString::number(v.socksPort));
    f.lineEdit_proxyAuthUsername->setText(v.user);
    f.lineEdit_proxyAuthPwd->setText(v.password);
    f.checkBox_showEnterWithKey->setChecked(v.showKeyLink);
    f.checkBox_allowP2P->setChecked(v.allowP2P);
    f.checkBox_allowUDP->setChecked(v.allowUDP);
    setButtonsEnabled(false);
    // Removes a message left by a refused save. A timer still running then merely hides an empty
    // label, and save shows the label again when it needs it.
    f.label_errorMsg->clear();
}

// Either refuses before anything is written or goes through to the end. The steps are: validate,
// take the values from the controls, log and store the plain ones, then the password, then the two
// switches, and finally the signals.
bool SettingsPageConnection::save()
{
    SettingsPageConnectionForm& f = *m_form;
    QString message;
    if (!validate(message)) {
        f.label_errorMsg->setText(message);
        f.label_errorMsg->show();
        // Starting a running timer restarts it, so after a second refused attempt the message
        // stays for the full time again.
        m_errorTimer->start(kErrorMessageMs);
        return false;
    }

    // From here on the trimmed and parsed copies are used for logging, storing and signalling
    // alike, so all three agree.
    const bool autoDiscover = f.checkBox_autoDiscover->isChecked();
    const bool showKeyLink = f.checkBox_showEnterWithKey->isChecked();
    const QString httpsHost = f.lineEdit_httpsProxy->text().trimmed();
    const int httpsPort = portNumber(f.lineEdit_httpsPort);
    const QString socksHost = f.lineEdit_socksProxy->text().trimmed();
    const int socksPort = portNumber(f.lineEdit_socksPort);
    const QString user = f.lineEdit_proxyAuthUsername->text().trimmed();
    const QString password = f.lineEdit_proxyAuthPwd->text().trimmed();
    const bool allowP2P = f.checkBox_allowP2P->isChecked();
    const bool allowUDP = f.checkBox_allowUDP->isChecked();

    PVQSettings settings;
    settings.beginGroup(kGroup);
    // In this block the log call compares with m_loaded and writes a line only on a difference,
    // while setValue runs in either case. After the first save these keys therefore exist even
    // where the user kept the defaults.
    logBoolChange(QStringLiteral("Connection auto discover"), m_loaded.autoDiscover, autoDiscover);
    settings.setValue(kAutoDiscoverKey, autoDiscover);
    // The answer is kept because the signal below must be sent only on a real change.
    const bool showKeyChanged = logBoolChange(QStringLiteral("Show Key Link"), m_loaded.showKeyLink, showKeyLink);
    settings.setValue(kShowKeyLinkKey, showKeyLink);
    logTextChange(QStringLiteral("Https Proxy"), m_loaded.httpsHost, httpsHost);
    settings.setValue(kHttpsNameKey, httpsHost);
    logIntChange(QStringLiteral("Https Port"), m_loaded.httpsPort, httpsPort);
    settings.setValue(kHttpsPortKey, httpsPort);
    logTextChange(QStringLiteral("Socks Proxy"), m_loaded.socksHost, socksHost);
    settings.setValue(kSocksNameKey, socksHost);
    logIntChange(QStringLiteral("Socks Port"), m_loaded.socksPort, socksPort);
    settings.setValue(kSocksPortKey, socksPort);
    logTextChange(QStringLiteral("Authentication Proxy Username"), m_loaded.user, user);
    settings.setValue(kAuthNameKey, user);
    settings.endGroup();
    // Writes the plain values out before the password is handed to the secret store.
    settings.sync();

    // The secret store keeps it enciphered (in the settings file only where no desktop store answers);
    // an empty one is removed.
    if (password != m_loaded.password) {
        // A password field that was loaded empty and left empty does not get here. A save made
        // while the secret store has yet to answer therefore leaves the stored password alone.
        logPasswordChange(QStringLiteral("Authentication Proxy Password"));
        storeProxyPassword(password);
    }

    settings.beginGroup(kGroup);
    // One flag for both switches, so changing P2P and UDP together still sends a single
    // p2pUdpSettingChanged.
    bool p2pUdpChanged = false;
    // Unlike the values above, these two are stored only when changed. An untouched switch without
    // a key stays without one, and loadData goes on following the global. The store to the global
    // makes the choice visible to the running program at once.
    if (logBoolChange(QStringLiteral("Allow P2P"), m_loaded.allowP2P, allowP2P)) {
        gAllowP2P.store(allowP2P, std::memory_order_relaxed);
        settings.setValue(kAllowP2PKey, allowP2P);
        p2pUdpChanged = true;
    }
    if (logBoolChange(QStringLiteral("Allow UDP"), m_loaded.allowUDP, allowUDP)) {
        gAllowUDP.store(allowUDP, std::memory_order_relaxed);
        settings.setValue(kAllowUDPKey, allowUDP);
        p2pUdpChanged = true;
    }
    settings.endGroup();
    settings.sync();

    // The signals wait until the settings are synced, so a slot that reads them finds the new
    // values. The local variable hides the signal of the same name, hence the this-> in the emit.
    if (showKeyChanged)
        emit this->showKeyChanged(showKeyLink);
    if (p2pUdpChanged)
        emit p2pUdpSettingChanged();
    // Setting controls or settings in code triggers neither clicked nor textEdited, so the buttons
    // are switched off explicitly.
    setButtonsEnabled(false);
    emit changesSaved();
    return true;
}

// Serves boxes and text fields alike and ignores the signals' arguments. A character typed and
// deleted again after a load disables both buttons.
void SettingsPageConnection::onInputsClicked()
{
    setButtonsEnabled(hasChanges());
}

// The result can be dropped, because save itself shows the reason when it refuses.
void SettingsPageConnection::onSaveClicked()
{
    save();
}

// Reads the stored values again, which also restores the visibility of the proxy fields and clears
// an error message.
void SettingsPageConnection::onUndoChangesClicked()
{
    loadData();
}

void SettingsPageConnection::setButtonsEnabled(bool enabled)
{
    m_form->pushButton_save->setEnabled(enabled);
    m_form->pushButton_undoChanges->setEnabled(enabled);
}
