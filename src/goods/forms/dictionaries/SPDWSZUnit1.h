#pragma once

#include "goods/forms/dictionaries/SPDWSZUnit.h"

// "商品单位设置": TB_DW edited in the grid.
class TSPDWSZForm1 : public TSPDWSZForm
{
    Q_OBJECT

public:
    explicit TSPDWSZForm1(TBaseInfoDM* dm, QWidget* parent = nullptr);
};
