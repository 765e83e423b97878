#include "app/DataModules.h"

#include "cashier/ShangPinCXDMUnit.h"
#include "data/BaseInfoDMUnit.h"
#include "data/WalCheckpointer.h"
#include "data/XTGJDMUnit.h"
#include "goods/ShangPinGLDMUnit.h"

DataModules::DataModules()
{
    // The database connection is open before this (ShopSetup); modules are created in the
    // start-up order.
    m_checkpointer = std::make_unique<WalCheckpointer>();
    m_baseInfo = std::make_unique<TBaseInfoDM>();
    m_shangPinGL = std::make_unique<TShangPinGLDM>();
    m_shangPinCX = std::make_unique<TShangPinCXDM>();
    m_xtgj = std::make_unique<TXTGJDM>();
}

DataModules::~DataModules() = default;
