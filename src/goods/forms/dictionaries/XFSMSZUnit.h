#pragma once

#include "goods/forms/dictionaries/SPDWSZUnit.h"

// "消费说明设置": TB_XFSM edited in the grid.
class TXFSMSZForm : public TSPDWSZForm
{
    Q_OBJECT

public:
    explicit TXFSMSZForm(TBaseInfoDM* dm, QWidget* parent = nullptr);
};
