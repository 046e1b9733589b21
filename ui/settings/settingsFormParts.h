#pragma once
// Pieces the settings pages' forms are made of, named as the pages' style sheets and tests find them.
#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QSpacerItem>
#include <QString>
#include <QVariant>

namespace settingsform {

constexpr int kThinLineHeight = 2;

inline QCheckBox* checkBox(QWidget* host, QBoxLayout* layout, const char* name)
{
    auto* box = new QCheckBox(host);
    box->setObjectName(QString::fromUtf8(name));
    layout->addWidget(box);
    return box;
}

// The thin rule between two groups of a page.
inline QFrame* thinLine(QWidget* host, QBoxLayout* layout, const char* name)
{
    auto* line = new QFrame(host);
    line->setObjectName(QString::fromUtf8(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedHeight(kThinLineHeight);
    line->setProperty("frameType", QStringLiteral("thinLine"));
    layout->addWidget(line);
    return line;
}

// A page's closing row: "Save" and "Undo changes" at the right end of a row of their own (the page's
// retranslation gives them their texts).
inline void closingRow(
    QWidget* host, QBoxLayout* layout, QHBoxLayout*& row, QPushButton*& save, QPushButton*& undoChanges)
{
    row = new QHBoxLayout();
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    save = new QPushButton(host);
    save->setObjectName(QString::fromUtf8("pushButton_save"));
    row->addWidget(save);
    undoChanges = new QPushButton(host);
    undoChanges->setObjectName(QString::fromUtf8("pushButton_undoChanges"));
    row->addWidget(undoChanges);
    layout->addLayout(row);
}

} // namespace settingsform
