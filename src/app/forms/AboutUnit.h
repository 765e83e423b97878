#pragma once

#include <QDialog>

// "关于": the program's name and version.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget* parent = nullptr);
};
