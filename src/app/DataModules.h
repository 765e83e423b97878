#pragma once

#include <memory>

class TBaseInfoDM;
class TShangPinCXDM;
class TShangPinGLDM;
class TXTGJDM;
class WalCheckpointer;

// The data modules of the program, created once at start-up in this order and living until
// the end: TBaseInfoDM, TShangPinGLDM, TShangPinCXDM, TXTGJDM. Windows get the modules they
// need from here; the till, the cards and the queries work through their own services.
class DataModules
{
public:
    DataModules();
    ~DataModules();

    DataModules(const DataModules&) = delete;
    DataModules& operator=(const DataModules&) = delete;

    TBaseInfoDM* BaseInfoDM() const { return m_baseInfo.get(); }
    TShangPinGLDM* ShangPinGLDM() const { return m_shangPinGL.get(); }
    TShangPinCXDM* ShangPinCXDM() const { return m_shangPinCX.get(); }
    TXTGJDM* XTGJDM() const { return m_xtgj.get(); }

private:
    // The shop connection's idle checkpoints, for as long as the connection is in use.
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    std::unique_ptr<TBaseInfoDM> m_baseInfo;
    std::unique_ptr<TShangPinGLDM> m_shangPinGL;
    std::unique_ptr<TShangPinCXDM> m_shangPinCX;
    std::unique_ptr<TXTGJDM> m_xtgj;
};
