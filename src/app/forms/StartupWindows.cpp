#include "app/forms/StartupWindows.h"

#include "app/DataModules.h"
#include "app/forms/AboutUnit.h"
#include "app/forms/CaoZuoYuanSZUnit.h"
#include "app/forms/JiaoBanUnit.h"
#include "app/forms/MainUnit.h"
#include "app/forms/ModifyPWUnit.h"
#include "app/forms/OPUnit.h"
#include "app/forms/WindowRegistry.h"
#include "cashier/forms/FuKuanFSUnit.h"
#include "cashier/forms/GengGaiDJUnit.h"
#include "cashier/forms/JYSaveUnit.h"
#include "cashier/forms/SYZFUnit.h"
#include "cashier/forms/SelReportUnit.h"
#include "cashier/forms/ShangPinCXUnit.h"
#include "cashier/forms/ShouYinUnit.h"
#include "cashier/forms/ShuaKaUnit.h"
#include "cashier/forms/XuanXHUnit.h"
#include "data/forms/XiTongSZUnit.h"
#include "goods/forms/DianNameSZUnit.h"
#include "goods/forms/FenDianSZUnit.h"
#include "goods/forms/GYSSZUnit.h"
#include "goods/forms/ImportSPUnit.h"
#include "goods/forms/SJKSZUnit.h"
#include "goods/forms/SPDWSZUnit.h"
#include "goods/forms/SPDWSZUnit1.h"
#include "goods/forms/SPXHSZUnit.h"
#include "goods/forms/SeBiaoSZUnit.h"
#include "goods/forms/ServerSetUnit.h"
#include "goods/forms/ShangPinUnit.h"
#include "goods/forms/XFSMSZUnit.h"
#include "goods/forms/YuanGongGLUnit.h"
#include "network/forms/DHSumUnit.h"
#include "network/forms/GoodsDHUnit.h"
#include "network/forms/NetModelUnit.h"
#include "network/forms/RegSerUnit.h"
#include "network/forms/TimeUpdateUnit.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

namespace {

using Factory = QObject* (*)(const StartupContext&);

// The sale screen creates its own dialogs; their places in the start-up list hold those.
template <class Dialog> QObject* tillDialog(const StartupContext& c, Dialog* (TShouYinForm::*accessor)() const)
{
    auto* till = c.registry.get<TShouYinForm>(QStringLiteral("TShouYinForm"));
    return till ? (till->*accessor)() : nullptr;
}

struct Entry
{
    const char* className;
    Factory create; // nullptr: not built yet
};

// The start-up list. Plugging a window in is one line: its factory in its place.
const Entry startupList[] = {
    {"THuiYuanForm", nullptr},
    {"TShouYinForm",
     [](const StartupContext& c) -> QObject* { return new TShouYinForm(c.mainWindow, c.modules.ShangPinCXDM()); }},
    {"TShangPinForm",
     [](const StartupContext& c) -> QObject* {
         return new TShangPinForm(c.modules.ShangPinGLDM(), c.modules.BaseInfoDM(), c.mainWindow);
     }},
    {"TXiaoFeiForm", nullptr},
    {"TShouKaForm", nullptr},
    {"TXiuGaiKaForm", nullptr},
    {"TCunKuanForm", nullptr},
    {"TJinYongForm", nullptr},
    {"TGuoHuForm", nullptr},
    {"TXianJinJLForm", nullptr},
    {"TPLShouKaForm", nullptr},
    {"TJLJiFenForm", nullptr},
    {"TKJJiFenForm", nullptr},
    {"TXiaoFeiLSForm", nullptr},
    {"TJinTuiHuoRLForm", nullptr},
    {"TFuKuanFSForm", [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::FuKuanFSForm); }},
    {"TShuaKaForm", [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::ShuaKaForm); }},
    {"TShangPinCXForm",
     [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::ShangPinCXForm); }},
    {"TXuanXHForm", [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::XuanXHForm); }},
    {"TGengGaiDJForm", [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::GengGaiDJForm); }},
    {"TJiaoBanForm", [](const StartupContext& c) -> QObject* { return new TJiaoBanForm(c.mainWindow); }},
    {"TXiaoFeiCXForm", nullptr},
    {"TJinTuiHuoCXForm", nullptr},
    {"TChaXunTJForm", nullptr},
    {"TXiTongSZForm",
     [](const StartupContext& c) -> QObject* { return new TXiTongSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TShuJuBFForm", nullptr},
    {"THuoDanCXForm", nullptr},
    {"TSPDWSZForm",
     [](const StartupContext& c) -> QObject* { return new TSPDWSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TSeBiaoSZForm",
     [](const StartupContext& c) -> QObject* { return new TSeBiaoSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TSPXHSZForm",
     [](const StartupContext& c) -> QObject* { return new TSPXHSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TGYSSZForm",
     [](const StartupContext& c) -> QObject* { return new TGYSSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TKuCunPDForm", nullptr},
    {"TPDDCXForm", nullptr},
    {"TSYDJCXForm", nullptr},
    {"TKuCunCXForm", nullptr},
    {"THYXFSDPMForm", nullptr},
    {"TSPSDPMForm", nullptr},
    {"TDGXSCXForm", nullptr},
    {"TSPXSJYFXForm", nullptr},
    {"TShuJuHFForm", nullptr},
    {"TShuJuQLForm", nullptr},
    {"TXTCSHForm", nullptr},
    {"TYuanGongGLForm",
     [](const StartupContext& c) -> QObject* { return new TYuanGongGLForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TXFSMSZForm",
     [](const StartupContext& c) -> QObject* { return new TXFSMSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TSPDWSZForm1",
     [](const StartupContext& c) -> QObject* { return new TSPDWSZForm1(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TKFKTCSZForm", nullptr},
    {"TSJKSZForm",
     [](const StartupContext& c) -> QObject* { return new TSJKSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TModifyPWForm", [](const StartupContext& c) -> QObject* { return new TModifyPWForm(c.mainWindow); }},
    {"TModifyHYPWForm", nullptr},
    {"TShouKaForm1", nullptr},
    {"TCaoZuoYuanSZForm",
     [](const StartupContext& c) -> QObject* { return new TCaoZuoYuanSZForm(c.modules.XTGJDM(), c.mainWindow); }},
    {"TCiKaCXForm", nullptr},
    {"TShuaKaZETJForm", nullptr},
    {"TXiaoFeiFQTJForm", nullptr},
    {"TShouYinTJForm", nullptr},
    {"TTiChengTJForm", nullptr},
    {"TJiaoBanJLCXForm", nullptr},
    {"TOPLogCXForm", nullptr},
    {"TDQBCQKForm", nullptr},
    {"TShengRiTXForm", nullptr},
    {"TJLJiFenForm1", nullptr},
    {"TSYZFForm", [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::SYZFForm); }},
    {"TJYSaveForm", [](const StartupContext& c) -> QObject* { return tillDialog(c, &TShouYinForm::JYSaveForm); }},
    {"TOPForm", [](const StartupContext& c) -> QObject* { return new TOPForm(c.mainWindow); }},
    {"TFenDianForm",
     [](const StartupContext& c) -> QObject* { return new TFenDianForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TDianNameSZForm",
     [](const StartupContext& c) -> QObject* { return new TDianNameSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TServerSetForm",
     [](const StartupContext& c) -> QObject* { return new TServerSetForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TNetModelForm", [](const StartupContext& c) -> QObject* { return new TNetModelForm(c.mainWindow); }},
    {"TTimeUpdateForm", [](const StartupContext& c) -> QObject* { return new TTimeUpdateForm(c.mainWindow); }},
    {"TTimeUpdateDM", nullptr},
    {"TGoodsDHForm", [](const StartupContext& c) -> QObject* { return new TGoodsDHForm(c.mainWindow); }},
    {"TGoodsDHDM", nullptr},
    {"TDHSumForm",
     [](const StartupContext& c) -> QObject* {
         auto* goods = c.registry.get<TGoodsDHForm>(QStringLiteral("TGoodsDHForm"));
         return goods ? goods->quantityDialog() : nullptr;
     }},
    {"TRegSerForm", [](const StartupContext& c) -> QObject* { return new TRegSerForm(c.mainWindow); }},
    {"TImportSPForm",
     [](const StartupContext& c) -> QObject* { return new TImportSPForm(c.modules.ShangPinGLDM(), c.mainWindow); }},
    {"TConnRemoteDM", nullptr},
    {"TAboutForm", [](const StartupContext& c) -> QObject* { return new TAboutForm(c.mainWindow); }},
    {"TSelReportForm", [](const StartupContext& c) -> QObject* { return new TSelReportForm(c.mainWindow); }},
};

// Windows that use each other, once all exist.
void connectWindows(const WindowRegistry& registry, QWidget* mainWindow)
{
    if (auto* till = registry.get<TShouYinForm>(QStringLiteral("TShouYinForm"))) {
        QObject::connect(till, &TShouYinForm::mainWindowRequested, mainWindow, [mainWindow] {
            mainWindow->show();
            mainWindow->raise();
            mainWindow->activateWindow();
        });
        // The registry lives as long as the program (owned by the shell).
        const WindowRegistry* windows = &registry;
        QObject::connect(till, &TShouYinForm::handoverRequested, mainWindow,
                         [windows] { windows->show(QStringLiteral("TJiaoBanForm")); });
    }
    if (auto* operators = registry.get<TCaoZuoYuanSZForm>(QStringLiteral("TCaoZuoYuanSZForm")))
        operators->setEditor(registry.get<TOPForm>(QStringLiteral("TOPForm")));
    if (auto* network = registry.get<TNetModelForm>(QStringLiteral("TNetModelForm"))) {
        network->setParts(registry.get<TRegSerForm>(QStringLiteral("TRegSerForm")),
                          registry.get<TTimeUpdateForm>(QStringLiteral("TTimeUpdateForm")));
        network->attach(mainWindow->findChild<QPushButton*>(QStringLiteral("Button9")),
                        mainWindow->findChild<QLabel*>(QStringLiteral("Label8")));
        auto* main = qobject_cast<TMainForm*>(mainWindow);
        if (main)
            main->setNetworkToggle([network] { network->Button9Click(); });
        auto* goods = registry.get<TGoodsDHForm>(QStringLiteral("TGoodsDHForm"));
        if (goods)
            goods->setClientSource([network] { return network->client(); });
        if (QAction* entry = main ? main->systemMenu()->findChild<QAction*>(QStringLiteral("N57")) : nullptr)
            QObject::connect(entry, &QAction::triggered, network, [network, goods] { network->N57Click(goods); });
    }
    if (auto* catalogue = registry.get<TShangPinForm>(QStringLiteral("TShangPinForm")))
        catalogue->setImportWindow(registry.get<TImportSPForm>(QStringLiteral("TImportSPForm")));
}

} // namespace

void createStartupWindows(WindowRegistry& registry, const StartupContext& context)
{
    for (const Entry& entry : startupList) {
        QObject* object = entry.create ? entry.create(context) : nullptr;
        if (auto* window = qobject_cast<QWidget*>(object))
            window->hide();
        registry.add(QString::fromLatin1(entry.className), object);
    }
    connectWindows(registry, context.mainWindow);
}
