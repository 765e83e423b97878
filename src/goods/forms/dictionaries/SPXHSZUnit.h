#pragma once

#include "goods/forms/dictionaries/SPDWSZUnit.h"

// "商品型号设置": TB_XH edited in the grid; the only one whose number may be typed over.
class TSPXHSZForm : public TSPDWSZForm
{
    Q_OBJECT

public:
    explicit TSPXHSZForm(TBaseInfoDM* dm, QWidget* parent = nullptr);
};
