#pragma once

#include "goods/forms/dictionaries/SPDWSZUnit.h"

// "商品供应商设置": suppliers in a read-only grid with an edit panel; Esc closes.
class TGYSSZForm : public TSPDWSZForm
{
    Q_OBJECT

public:
    explicit TGYSSZForm(TBaseInfoDM* dm, QWidget* parent = nullptr);
};
