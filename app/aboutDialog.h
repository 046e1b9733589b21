/*
 * Declares a dialog that is built whole by its constructor and kept current through
 * refreshUpdateNotice. The accessors hand out child widgets, which the dialog owns through Qt's
 * parent links, so the pointers are good only while it lives. Pressing the update button emits
 * updateNow and then closes the box; carrying out the update is left to whoever connects to the
 * signal.
 */
#pragma once
// The About box: product, version, the manager host, an available update, the maker's and the included
// libraries' notices.
#include "ui/foundation/baseDialog.h"

#include <QString>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

// The manager host of the maker's own network, never shown to users.
extern const char* const kInternalManagerHost;

class AboutDialog : public BaseDialog {
    Q_OBJECT
public:
    // With refreshNow false the update row starts hidden, whatever showUpdate says, until
    // refreshUpdateNotice is called.
    AboutDialog(const QString& version, const QString& managerHost, bool refreshNow, bool showUpdate,
        QWidget* parent = nullptr);

    void refreshUpdateNotice();
    QSize sizeHint() const override;

    bool newVersionShown() const { return m_newVersionShown; }
    QLabel* imManagerLabel() const { return m_imManager; }
    QLabel* versionLabel() const { return m_versionLabel; }
    QLabel* newerVersionLabel() const { return m_newerVersion; }
    QLabel* whatsNewLabel() const { return m_whatsNew; }
    QLabel* portalLabel() const { return m_portal; }
    QLabel* includesLabel() const { return m_includes; }
    QWidget* newVersionRow() const { return m_newVersionRow; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* updateNowButton() const { return m_updateNowButton; }

signals:
    void updateNow();

public slots:
    void pushButton_updateNow_clicked();

private:
    void setPortalLink();

    QString m_version;
    bool m_showUpdate = false;
    // Written by refreshUpdateNotice; read by sizeHint for the height and by the constructor for
    // the first focus.
    bool m_newVersionShown = false;
    QString m_linkColour;
    QLabel* m_appName = nullptr;
    QLabel* m_imManager = nullptr;
    QLabel* m_versionLabel = nullptr;
    QWidget* m_newVersionRow = nullptr;
    QLabel* m_newerVersion = nullptr;
    QLabel* m_whatsNew = nullptr;
    QPushButton* m_updateNowButton = nullptr;
    QLabel* m_copyright = nullptr;
    QLabel* m_includes = nullptr;
    QLabel* m_portal = nullptr;
    QPushButton* m_okButton = nullptr;
    QScrollArea* m_scrollArea = nullptr;
};
