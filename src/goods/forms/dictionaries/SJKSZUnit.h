#pragma once

#include "goods/forms/dictionaries/SPDWSZUnit.h"

// "升级卡设置": the levels of the upgrade card, edited in the grid.
class TSJKSZForm : public TSPDWSZForm
{
    Q_OBJECT

public:
    explicit TSJKSZForm(TBaseInfoDM* dm, QWidget* parent = nullptr);
};
