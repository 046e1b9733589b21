#pragma once
// The bridge manager: the user's bridge entries in an editable table, added by hand, through the
// recording wizard or as the Skype entry, edited cell by cell, deleted and sent to the manager server in
// one message. The table is a working copy; the entries live in the manager model. It belongs to one
// start dialog, which builds it hidden and deletes it with itself. GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QSize>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;
class SipAudioMain1;
class SipRoomHost;

namespace Ui {
struct SipManage {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* label_4 = nullptr;
    QComboBox* bridgeCombo = nullptr;
    QPushButton* goButton = nullptr;
    QTableWidget* sipAddressTable = nullptr;
    QLabel* label_2 = nullptr;
    QPushButton* addManuallyButton = nullptr;
    QPushButton* debugButton = nullptr;
    QLabel* getHelpLink = nullptr;
    QPushButton* saveSipButton = nullptr;
    QPushButton* closeButton = nullptr;
    void setupUi(QWidget* area);
};
} // namespace Ui

class SipAudioManage : public BaseDialog {
    Q_OBJECT
public:
    // The table's columns.
    enum Column { NameColumn, CodeColumn, PinColumn, TemplateColumn, SettingsColumn, DeleteColumn, ColumnCount };
    // The choices of the bridge combo box.
    enum BridgeChoice { AddSkypeBridge, AddInterCallBridge };

    explicit SipAudioManage(SipRoomHost* room);
    ~SipAudioManage() override;

    // Rewrites the row the start dialog's edit row names when it lies in the table, else appends a row
    // with the name made unique ("-Copy" appended per equal name). Returns the name as stored.
    QString addBridgeRow(QString name, const QString& code, const QString& pin, const QString& dialingTemplate);
    // Refills the table from the model; Save is disabled afterwards.
    void loadBridges();
    // Sends the table's rows to the manager server, puts them in the model, reloads the table and the
    // start dialog's entry list. Nothing is sent without a gateway with an account.
    void saveBridges();
    // Hides; shows the start dialog again when it lists entries and was not built only to manage them,
    // else closes it.
    void closeManager();
    // The anchor of the help link: the address escaped, so a server's text cannot add markup.
    static QString helpLinkMarkup(const QString& address);

    QSize sizeHint() const override;
    const Ui::SipManage& form() const { return m_form; }

public slots:
    void onCloseButton();
    void onAddManuallyButton();
    void onGoButton();
    void onDebugButton();
    void onSaveButton();
    void onSipCellClicked(int row, int column);
    void onSaveOk();
    void onSaveCancel();
    void linkActivated(const QString& link);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    SipAudioMain1* startDialog() const;
    void setRowTexts(int row, const QString& name, const QString& code, const QString& pin, const QString& tmpl);

    Ui::SipManage m_form;
    SipRoomHost* m_room;
};
