#pragma once
// The two small dialogs in front of an import: the chooser that takes files and folders in one selection,
// and the prompt that asks whether comma-separated and PDF files are converted, keeps the answers in the
// user's options and lets the import go on or drops it. GUI thread only.
#include "base/guid.h"
#include "ui/foundation/baseDialog.h"

#include <QFileDialog>
#include <QStringList>

class QCheckBox;
class QFileSystemModel;
class QItemSelection;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

class FilesDialog : public QFileDialog {
    Q_OBJECT
public:
    FilesDialog(QWidget* parent, const QString& caption, const QString& acceptLabel, const QString& directory,
        const QString& filter);

    // Filled when the user accepts: files and folders as chosen.
    const QStringList& selectedPaths() const { return m_selectedPaths; }
    QTreeView* treeView() const { return m_treeView; }
    QFileSystemModel* fileModel() const { return m_model; }
    QPushButton* acceptButton() const { return m_acceptButton; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    // The file or folder the name field names (relative to the shown folder), when it exists and is no
    // root of the file system; else empty.
    QString typedPath() const;

public slots:
    void onTreeViewSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onModelRootPathChanged(const QString& path);
    void onAcceptButtonClicked();
    // Return in the name field: the choice, once there is one to make.
    void accept() override;

private:
    void updateAcceptButton();

    QStringList m_selectedPaths;
    QTreeView* m_treeView = nullptr;
    QFileSystemModel* m_model = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QLineEdit* m_nameEdit = nullptr;
};

class FileConversionDialog : public BaseDialog {
    Q_OBJECT
public:
    // The paths wait in the dialog until the answer is handled.
    FileConversionDialog(
        QWidget* roomWindow, const QStringList& paths, const Guid& parentFolder, quint16 sortIndex, bool naturalOrder);
    ~FileConversionDialog() override;

    const QStringList& paths() const { return m_paths; }
    const Guid& parentFolder() const { return m_parentFolder; }
    quint16 sortIndex() const { return m_sortIndex; }
    bool naturalOrder() const { return m_naturalOrder; }
    bool convert() const { return m_convert; }
    bool keepOriginal() const { return m_keepOriginal; }
    bool cancelled() const { return m_cancelled; }

    QRadioButton* alwaysButton() const { return m_always; }
    QRadioButton* neverButton() const { return m_never; }
    QCheckBox* keepOriginalBox() const { return m_keepOriginalBox; }
    QCheckBox* dontAskAgainBox() const { return m_dontAskAgain; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* titleCloseButton() const { return closeButton(); }

signals:
    // Sent once, however the dialog closes.
    void selected(FileConversionDialog* dialog);

public slots:
    void onAlways();
    void onNever();
    void onKeepOriginal();
    void onDontAskAgain();
    void onOk();
    void onCancel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void announce();

    QStringList m_paths;
    Guid m_parentFolder;
    quint16 m_sortIndex;
    bool m_naturalOrder;
    bool m_convert = true;
    bool m_keepOriginal = false;
    bool m_askAgain = true;
    bool m_cancelled = true;
    bool m_announced = false;
    QRadioButton* m_always = nullptr;
    QRadioButton* m_never = nullptr;
    QCheckBox* m_keepOriginalBox = nullptr;
    QCheckBox* m_dontAskAgain = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
