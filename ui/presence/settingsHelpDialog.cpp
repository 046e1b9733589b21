/*
 * Builds a modal hint with a picture, a note and an OK button, and shows it from within the
 * constructor. OK and the pane's sign-out both end in close(), which also frees the dialog.
 */
#include "ui/presence/settingsHelpDialog.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SettingsHelpDialog::SettingsHelpDialog(QWidget* pane, const QString& title)
    : BaseDialog(pane)
{
    // Closing deletes the object, so it has to be created with new, and a caller must not use its
    // pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setTitle(title);
    const QString hint = tr("You can always adjust the audio using the Settings button");
    setAccessibleName(hint);

    m_hint = new QLabel(hint, mainWidget());
    m_hint->setWordWrap(true);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setMinimumSize(messageTextMinimumSize(hint));
    auto* picture = new QLabel(mainWidget());
    picture->setPixmap(scaledPicture(QStringLiteral(":sharedWidgets/settings_gray.png"), QSize(), scaleFactor()));
    auto* note = new QLabel(tr("(located on the bottom right of Palvek windows)"), mainWidget());
    note->setAlignment(Qt::AlignCenter);

    m_ok = new QPushButton(tr("OK"), mainWidget());
    m_ok->setAccessibleName(tr("OK"));
    m_ok->setFocusPolicy(Qt::StrongFocus);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::close);

    auto* hintRow = new QHBoxLayout;
    hintRow->addWidget(m_hint);
    hintRow->addWidget(picture);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(mainWidget());
    layout->addStretch();
    layout->addLayout(hintRow);
    layout->addWidget(note);
    layout->addStretch();
    layout->addLayout(buttons);

    // Connected by name at run time, because a plain QWidget pointer does not declare
    // notifySignOut().
    if (pane)
        connect(pane, SIGNAL(notifySignOut()), this, SLOT(close()));
    adjustSize();
    showRaiseActivate(true);
    // Focus goes to OK last, after the window has been shown and activated.
    m_ok->setFocus();
}
