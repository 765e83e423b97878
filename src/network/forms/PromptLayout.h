#pragma once

#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;

// The small dialogs that ask for one value: a caption, a label ("Label1") over one field
// ("Edit1"), and "确定" ("Button1", the default button) at the right.
struct PromptLayout
{
    QLineEdit* field = nullptr;
    QPushButton* ok = nullptr;

    static PromptLayout build(QDialog* dialog, const QString& caption, const QString& label);
};
