#pragma once
// The update offer (with the user's reminder choice stored for the next offer) and the notice that a
// room uses a feature the installed version lacks. Both are modal and show themselves.
#include "ui/foundation/baseDialog.h"

#include <QDialog>
#include <QPoint>
#include <QSize>

class QClientManager;
class QLabel;
class QPushButton;

class VUpgradeAvailableDialog : public BaseDialog {
    Q_OBJECT
public:
    // Reminder choices stored under "updateLater".
    static constexpr int kUpdateNow = 0;
    static constexpr int kRemindNextRun = 1;
    static constexpr int kRemindIn10Days = 2;
    static constexpr int kRemindIn30Days = 3;
    static constexpr int kRemindNextVersion = 4;
    // A downloaded update ready to install.
    static constexpr quint64 kKindDownloaded = 1000;

    // parent is the main window (a QClientManager); any widget will do.
    VUpgradeAvailableDialog(QWidget* parent, quint32 upgradeId, const QString& version, const QString& description,
        quint64 kind, bool required);

    void saveUpdateReminder(int choice);
    QString version() const { return m_version; }

    QLabel* headerLabel() const { return m_headerLabel; }
    QLabel* descriptionLabel() const { return m_descriptionLabel; }
    QPushButton* updateButton() const { return m_updateButton; }
    QPushButton* laterButton() const { return m_laterButton; }

signals:
    void upgradeAck(quint32 upgradeId, int choice);

public slots:
    void onUpdateNow();
    void onLater();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void answer(int choice);

    QWidget* m_parentWindow = nullptr;
    quint32 m_upgradeId = 0;
    QString m_version;
    QString m_description;
    quint64 m_kind = 0;
    bool m_choiceMade = false;
    QLabel* m_headerLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QPushButton* m_updateButton = nullptr;
    QPushButton* m_laterButton = nullptr;
};

class VNewFeatureInUseDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr quint8 kModeRemind = 1;
    static constexpr quint8 kModeRequired = 2;

    // Centred on the rectangle of origin and area.
    VNewFeatureInUseDialog(QWidget* parent, const QString& firstLine, const QString& secondLine, quint8 mode,
        const QPoint& origin, const QSize& area);

    QPushButton* updateButton() const { return m_updateButton; }
    QPushButton* secondButton() const { return m_secondButton; }
    QLabel* requiredLabel() const { return m_requiredLabel; }

public slots:
    void onYes();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* m_parentWidget = nullptr;
    QPushButton* m_updateButton = nullptr;
    QPushButton* m_secondButton = nullptr;
    QLabel* m_requiredLabel = nullptr;
    bool m_choiceMade = false;
};
