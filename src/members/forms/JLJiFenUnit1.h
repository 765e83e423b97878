/*
 * Fixes the shared points window to award mode, sign 1.
 */
#pragma once

#include "members/forms/JLJiFenUnit.h"

// "奖励积分": awards points.
class TJLJiFenForm1 : public TJLJiFenForm
{
    Q_OBJECT

public:
    explicit TJLJiFenForm1(QWidget* parent = nullptr)
        : TJLJiFenForm(parent, "TJLJiFenForm1", QStringLiteral("奖励积分"), 1)
    {
    }
};
