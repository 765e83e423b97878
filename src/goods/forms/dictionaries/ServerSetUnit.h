/*
 * Declares the dictionary window for the application-server hosts.
 */
#pragma once

#include "goods/forms/dictionaries/SPDWSZUnit.h"

// "服务器设置": the application-server hosts.
class TServerSetForm : public TSPDWSZForm
{
    Q_OBJECT

public:
    explicit TServerSetForm(TBaseInfoDM* dm, QWidget* parent = nullptr);
};
