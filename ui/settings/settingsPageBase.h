#pragma once
// The base of every page of the settings window: the contract through which the window drives a page
// (changes, validation, load, save, scale), the title it lists the page under, the signals that report
// a finished save, and the change-log lines pages write for every changed setting. GUI thread only.
#include <QString>
#include <QWidget>

class SettingsPageBase : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPageBase(QWidget* parent = nullptr);
    ~SettingsPageBase() override;

    QString pageTitle() const { return m_pageTitle; }

    // The controls differ from the stored values.
    virtual bool hasChanges() = 0;
    // Whether the controls may be saved; on false the message says why.
    virtual bool validate(QString& message) = 0;
    // The controls take the stored values.
    virtual void loadData() = 0;
    // False when nothing was saved (the page told the user why).
    virtual bool save() = 0;
    // Sizes that follow the screen's scale factor; most pages have none.
    virtual void applyScale(double factor);

signals:
    void changesSaved();
    void optionsSaved();

protected:
    void setPageTitle(const QString& title) { m_pageTitle = title; }
    // Each writes one activity-trail line when the values differ and answers whether it did.
    bool logBoolChange(const QString& label, bool oldValue, bool newValue);
    bool logIntChange(const QString& label, int oldValue, int newValue);
    bool logTextChange(const QString& label, const QString& oldValue, const QString& newValue);
    // The label alone: a secret never reaches the log.
    void logPasswordChange(const QString& label);

private:
    QString m_pageTitle;
};
