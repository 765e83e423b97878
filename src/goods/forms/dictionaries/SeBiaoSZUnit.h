#pragma once

#include "goods/forms/dictionaries/SPDWSZUnit.h"

// "色标设置": TB_SB edited in the grid.
class TSeBiaoSZForm : public TSPDWSZForm
{
    Q_OBJECT

public:
    explicit TSeBiaoSZForm(TBaseInfoDM* dm, QWidget* parent = nullptr);
};
