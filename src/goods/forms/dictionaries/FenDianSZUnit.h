#pragma once

#include "goods/forms/dictionaries/SPDWSZUnit.h"

// "分店设置": the branches of the chain. Branch 0, the head office, is never deleted.
class TFenDianForm : public TSPDWSZForm
{
    Q_OBJECT

public:
    explicit TFenDianForm(TBaseInfoDM* dm, QWidget* parent = nullptr);
    void onDelete() override;
};
