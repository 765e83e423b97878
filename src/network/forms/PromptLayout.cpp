/*
 * Builds the one-field prompt into the given dialog: a label, a line edit and a right-aligned
 * default 确定 button. The field and button are returned for the caller to wire, and the dialog owns
 * every widget through its layout.
 */
#include "network/forms/PromptLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PromptLayout PromptLayout::build(QDialog* dialog, const QString& caption, const QString& label)
{
    dialog->setWindowTitle(caption);
    auto* text = new QLabel(label);
    text->setObjectName(QStringLiteral("Label1"));
    PromptLayout parts;
    parts.field = new QLineEdit;
    parts.field->setObjectName(QStringLiteral("Edit1"));
    parts.ok = new QPushButton(QStringLiteral("确定"));
    parts.ok->setObjectName(QStringLiteral("Button1"));
    parts.ok->setDefault(true);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(parts.field);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(parts.ok);
    layout->addLayout(row);
    return parts;
}
