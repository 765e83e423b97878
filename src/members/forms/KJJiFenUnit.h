#pragma once

#include "members/forms/JLJiFenUnit.h"

// "扣减积分": deducts points; the result may fall below 0.
class TKJJiFenForm : public TJLJiFenForm
{
    Q_OBJECT

public:
    explicit TKJJiFenForm(QWidget* parent = nullptr)
        : TJLJiFenForm(parent, "TKJJiFenForm", QStringLiteral("扣减积分"), -1)
    {
    }
};
