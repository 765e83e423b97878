#include "app/forms/StartupWindows.h"

#include "app/DataModules.h"
#include "app/forms/AboutUnit.h"
#include "app/forms/CaoZuoYuanSZUnit.h"
#include "app/forms/JiaoBanUnit.h"
#include "app/forms/ModifyPWUnit.h"
#include "app/forms/OPUnit.h"
#include "app/forms/WindowRegistry.h"
#include "data/forms/XiTongSZUnit.h"

#include <QWidget>

namespace {

using Factory = QObject* (*)(const StartupContext&);

struct Entry
{
    const char* className;
    Factory create; // nullptr: not built yet
};

// The start-up list. Plugging a window in is one line: its factory in its place.
const Entry startupList[] = {
    {"THuiYuanForm", nullptr},
    {"TShouYinForm", nullptr},
    {"TShangPinForm", nullptr},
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
    {"TFuKuanFSForm", nullptr},
    {"TShuaKaForm", nullptr},
    {"TShangPinCXForm", nullptr},
    {"TXuanXHForm", nullptr},
    {"TGengGaiDJForm", nullptr},
    {"TJiaoBanForm", [](const StartupContext& c) -> QObject* { return new TJiaoBanForm(c.mainWindow); }},
    {"TXiaoFeiCXForm", nullptr},
    {"TJinTuiHuoCXForm", nullptr},
    {"TChaXunTJForm", nullptr},
    {"TXiTongSZForm",
     [](const StartupContext& c) -> QObject* { return new TXiTongSZForm(c.modules.BaseInfoDM(), c.mainWindow); }},
    {"TShuJuBFForm", nullptr},
    {"THuoDanCXForm", nullptr},
    {"TSPDWSZForm", nullptr},
    {"TSeBiaoSZForm", nullptr},
    {"TSPXHSZForm", nullptr},
    {"TGYSSZForm", nullptr},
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
    {"TYuanGongGLForm", nullptr},
    {"TXFSMSZForm", nullptr},
    {"TSPDWSZForm1", nullptr},
    {"TKFKTCSZForm", nullptr},
    {"TSJKSZForm", nullptr},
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
    {"TSYZFForm", nullptr},
    {"TJYSaveForm", nullptr},
    {"TOPForm", [](const StartupContext& c) -> QObject* { return new TOPForm(c.mainWindow); }},
    {"TFenDianForm", nullptr},
    {"TDianNameSZForm", nullptr},
    {"TServerSetForm", nullptr},
    {"TNetModelForm", nullptr},
    {"TTimeUpdateForm", nullptr},
    {"TTimeUpdateDM", nullptr},
    {"TGoodsDHForm", nullptr},
    {"TGoodsDHDM", nullptr},
    {"TDHSumForm", nullptr},
    {"TRegSerForm", nullptr},
    {"TImportSPForm", nullptr},
    {"TConnRemoteDM", nullptr},
    {"TAboutForm", [](const StartupContext& c) -> QObject* { return new TAboutForm(c.mainWindow); }},
    {"TSelReportForm", nullptr},
};

// Windows that use each other, once all exist.
void connectWindows(const WindowRegistry& registry)
{
    if (auto* operators = registry.get<TCaoZuoYuanSZForm>(QStringLiteral("TCaoZuoYuanSZForm")))
        operators->setEditor(registry.get<TOPForm>(QStringLiteral("TOPForm")));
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
    connectWindows(registry);
}
