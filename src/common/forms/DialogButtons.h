#pragma once

class QHBoxLayout;
class QPushButton;
class QWidget;

// The "确定" (Button1) and "取消" (Button2) pair at the right of a row, as the program's
// dialogs show them. Neither button takes Enter by default: in these dialogs Enter belongs
// to the field (a scanner ends its code with it).
struct DialogButtons
{
    QPushButton* ok;
    QPushButton* cancel;
    QHBoxLayout* row;

    explicit DialogButtons(QWidget* parent);
};
