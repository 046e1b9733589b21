#include "ui/content/importDialogs.h"

#include "base/log.h"
#include "base/userPrefs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const char* const kChooserSheet
    = "QTreeView{background-color: light; color: black;} QTreeView::item { border: none; } "
      "QTreeView::item:hover{ background:qlineargradient(x1 : 0, y1 : 0, x2 : 0, y2 : 1, stop : 0 #e7effd, stop: 1 "
      "#cbdaf1); } QTreeView::item:selected{ background: qlineargradient(x1 : 0, y1 : 0, x2 : 0, y2 : 1, stop : 0 "
      "#6ea1f1, stop: 1 palette(highlight)); }";

bool isFileSystemRoot(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    for (const QFileInfo& drive : QDir::drives())
        if (QDir::cleanPath(drive.absoluteFilePath()) == clean)
            return true;
    return false;
}

QString alwaysOrNever(bool on)
{
    return on ? QStringLiteral("always") : QStringLiteral("never");
}

QString yesOrNo(bool on)
{
    return on ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

// ---- The chooser ----

FilesDialog::FilesDialog(QWidget* parent, const QString& caption, const QString& acceptLabel, const QString& directory,
    const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    setStyleSheet(QLatin1String(kChooserSheet));
    // Directory mode and the widget dialog: the tree view below exists and folders can be chosen.
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::DontUseNativeDialog, true);
    m_treeView = findChild<QTreeView*>();
    if (m_treeView) {
        m_treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
        connect(m_treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FilesDialog::onTreeViewSelectionChanged);
        m_model = qobject_cast<QFileSystemModel*>(m_treeView->model());
        if (m_model)
            connect(m_model, &QFileSystemModel::rootPathChanged, this, &FilesDialog::onModelRootPathChanged);
    }
    // No file-type filter; the name field stays, so a path can be typed as well as picked.
    m_nameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    for (QLabel* label : findChildren<QLabel*>())
        if (label->objectName().contains(QLatin1String("fileType"), Qt::CaseInsensitive))
            label->hide();
    for (QComboBox* box : findChildren<QComboBox*>())
        if (box->objectName().contains(QLatin1String("file"), Qt::CaseInsensitive))
            box->hide();
    // Files and folders are chosen alike: the field is not the directory mode's "Directory:".
    setLabelText(QFileDialog::FileName, tr("File or folder:"));
    if (m_nameEdit) {
        m_nameEdit->setAccessibleName(tr("File or folder name"));
        connect(m_nameEdit, &QLineEdit::textChanged, this, &FilesDialog::updateAcceptButton);
    }
    if (auto* box = findChild<QDialogButtonBox*>()) {
        QString label = acceptLabel;
        for (QAbstractButton* b : box->buttons()) {
            auto* button = qobject_cast<QPushButton*>(b);
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                if (label.isEmpty())
                    label = b->text();
                box->removeButton(b);
                b->hide();
            } else if (button) {
                button->setDefault(false);
                button->setAutoDefault(false);
            }
        }
        m_acceptButton = new QPushButton(label, box);
        m_acceptButton->setObjectName(QStringLiteral("uploadButton"));
        m_acceptButton->setDefault(false);
        m_acceptButton->setAutoDefault(false);
        m_acceptButton->setEnabled(false);
        box->addButton(m_acceptButton, QDialogButtonBox::ActionRole);
        box->setOrientation(Qt::Horizontal);
        connect(m_acceptButton, &QPushButton::clicked, this, &FilesDialog::onAcceptButtonClicked);
    }
}

QString FilesDialog::typedPath() const
{
    const QString text = m_nameEdit ? m_nameEdit->text().trimmed() : QString();
    if (text.isEmpty())
        return QString();
    const QFileInfo typed(QDir::isAbsolutePath(text) ? text : directory().absoluteFilePath(text));
    if (!typed.exists())
        return QString();
    const QString path = QDir::cleanPath(typed.absoluteFilePath());
    return isFileSystemRoot(path) ? QString() : path;
}

void FilesDialog::updateAcceptButton()
{
    if (!m_acceptButton)
        return;
    bool fromRows = false;
    if (m_treeView && m_model) {
        const QModelIndexList rows = m_treeView->selectionModel()->selectedRows(0);
        fromRows = !rows.isEmpty();
        for (const QModelIndex& row : rows)
            if (isFileSystemRoot(m_model->filePath(row)))
                fromRows = false;
    }
    m_acceptButton->setEnabled(fromRows || !typedPath().isEmpty());
}

void FilesDialog::onTreeViewSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    Q_UNUSED(selected);
    Q_UNUSED(deselected);
    updateAcceptButton();
}

void FilesDialog::onModelRootPathChanged(const QString& path)
{
    Q_UNUSED(path);
    if (m_treeView)
        m_treeView->selectionModel()->clearSelection();
    updateAcceptButton();
}

void FilesDialog::onAcceptButtonClicked()
{
    if (!m_acceptButton || !m_acceptButton->isEnabled())
        return;
    m_selectedPaths.clear();
    // A name the field holds wins: picking a row writes that row's name there, so it only differs from
    // the rows when typed. Several picked rows leave a list there that names no file.
    const QString typed = typedPath();
    if (!typed.isEmpty())
        m_selectedPaths.append(typed);
    else if (m_treeView && m_model)
        for (const QModelIndex& row : m_treeView->selectionModel()->selectedRows(0))
            m_selectedPaths.append(m_model->filePath(row));
    // The file dialog's own accept checks the name field against the directory mode; the choice is
    // made here.
    QDialog::accept();
}

void FilesDialog::accept()
{
    onAcceptButtonClicked();
}

// ---- The conversion prompt ----

FileConversionDialog::FileConversionDialog(
    QWidget* roomWindow, const QStringList& paths, const Guid& parentFolder, quint16 sortIndex, bool naturalOrder)
    : BaseDialog(roomWindow)
    , m_paths(paths)
    , m_parentFolder(parentFolder)
    , m_sortIndex(sortIndex)
    , m_naturalOrder(naturalOrder)
{
    setDeleteOnClose();
    QWidget* form = mainWidget();
    form->setObjectName(QStringLiteral("FileConversionDialogForm"));
    form->resize(498, 231);
    setWindowTitle(QStringLiteral("Dialog"));
    QFont font = this->font();
    font.setPointSize(12);
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto* prompt = new QLabel(tr("MS PowerPoint and/or PDF files should be converted for displaying:"));
    prompt->setObjectName(QStringLiteral("prompt"));
    m_always = new QRadioButton(tr("always"));
    m_always->setObjectName(QStringLiteral("alwaysButton"));
    m_never = new QRadioButton(tr("never"));
    m_never->setObjectName(QStringLiteral("neverButton"));
    auto* group = new QButtonGroup(this);
    group->setObjectName(QStringLiteral("conversionButtons"));
    group->setExclusive(true);
    group->addButton(m_always);
    group->addButton(m_never);
    auto* choice = new QHBoxLayout;
    choice->setObjectName(QStringLiteral("horizontalLayout_2"));
    choice->addStretch();
    choice->addWidget(m_always);
    choice->addWidget(m_never);
    choice->addStretch();
    m_keepOriginalBox = new QCheckBox(tr("Keep original document when it is converted."));
    m_keepOriginalBox->setObjectName(QStringLiteral("keepOriginal"));
    m_dontAskAgain = new QCheckBox(tr("Don't ask again (can be re-enabled via Palvek Settings options)"));
    m_dontAskAgain->setObjectName(QStringLiteral("dontAskAgain"));
    m_okButton = new QPushButton(tr("OK"));
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton = new QPushButton(tr("Cancel"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*> {
             prompt, m_always, m_never, m_keepOriginalBox, m_dontAskAgain, m_okButton, m_cancelButton })
        w->setFont(font);
    column->addWidget(prompt);
    column->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addLayout(choice);
    column->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addWidget(m_keepOriginalBox);
    column->addWidget(m_dontAskAgain);
    column->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->addLayout(buttons);
    form->setLayout(column);

    UserPrefs prefs;
    prefs.load();
    m_cancelled = true;
    m_convert = prefs.alwaysConvertContent;
    m_keepOriginal = prefs.uploadOriginalContent;
    m_askAgain = prefs.askToConvertContent;
    (m_convert ? m_always : m_never)->setChecked(true);
    m_keepOriginalBox->setChecked(m_keepOriginal);
    m_dontAskAgain->setChecked(false);
    connect(m_always, &QRadioButton::clicked, this, &FileConversionDialog::onAlways);
    connect(m_never, &QRadioButton::clicked, this, &FileConversionDialog::onNever);
    connect(m_keepOriginalBox, &QCheckBox::clicked, this, &FileConversionDialog::onKeepOriginal);
    connect(m_dontAskAgain, &QCheckBox::clicked, this, &FileConversionDialog::onDontAskAgain);
    connect(m_okButton, &QPushButton::clicked, this, &FileConversionDialog::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &FileConversionDialog::onCancel);
    adjustSize();
}

FileConversionDialog::~FileConversionDialog() = default;

void FileConversionDialog::onAlways()
{
    m_convert = true;
}

void FileConversionDialog::onNever()
{
    m_convert = false;
}

void FileConversionDialog::onKeepOriginal()
{
    m_keepOriginal = m_keepOriginalBox->isChecked();
}

void FileConversionDialog::onDontAskAgain()
{
    m_askAgain = !m_dontAskAgain->isChecked();
}

void FileConversionDialog::onOk()
{
    UserPrefs prefs;
    prefs.load();
    bool changed = false;
    if (prefs.alwaysConvertContent != m_convert) {
        VLOG << "___uEvent80   ___ Setting Changed: Files requiring conversion should be converted: "
             << alwaysOrNever(prefs.alwaysConvertContent) << " -> " << alwaysOrNever(m_convert);
        prefs.alwaysConvertContent = m_convert;
        changed = true;
    }
    if (prefs.uploadOriginalContent != m_keepOriginal) {
        VLOG << "___uEvent80   ___ Setting Changed: Keep original document when converting: "
             << yesOrNo(prefs.uploadOriginalContent) << " -> " << yesOrNo(m_keepOriginal);
        prefs.uploadOriginalContent = m_keepOriginal;
        changed = true;
    }
    if (prefs.askToConvertContent != m_askAgain) {
        VLOG << "___uEvent80   ___ Setting Changed: Prompt for file conversion options: "
             << yesOrNo(prefs.askToConvertContent) << " -> " << yesOrNo(m_askAgain);
        prefs.askToConvertContent = m_askAgain;
        changed = true;
    }
    if (changed)
        prefs.save();
    m_cancelled = false;
    close();
}

void FileConversionDialog::onCancel()
{
    m_cancelled = true;
    close();
}

void FileConversionDialog::announce()
{
    if (m_announced)
        return;
    m_announced = true;
    emit selected(this);
}

void FileConversionDialog::closeEvent(QCloseEvent* event)
{
    announce();
    BaseDialog::closeEvent(event);
}

void FileConversionDialog::done(int result)
{
    announce();
    BaseDialog::done(result);
}
